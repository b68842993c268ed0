// The bot: a random walker on the never-seeded rand(), its period, its share of
// that sequence with its bumps into walls and into Red, and what it never does.
#include "tests/fixture.h"

#include <cstdlib>
#include <set>
#include <vector>

#include "arena/tiles.h"
#include "match/bot.h"
#include "match/loop.h"
#include "match/movement.h"
#include "match/state.h"
#include "shell/options.h"
#include "tests/steps.h"

namespace {

// The first values the sequence gives after srand(seed); leaves the sequence
// seeded again, so the game draws the same values.
std::vector<int> Sequence(unsigned seed, int count)
{
    std::vector<int> v;
    srand(seed);
    for (int i = 0; i < count; i++)
        v.push_back(rand());
    srand(seed);
    return v;
}

int Wrapped(int v, int high)
{
    if (v > high)
        v = -20;
    if (v < -20)
        v = high;
    return v;
}

class Bot : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        StartBot();
    }
};

TEST_F(Bot, FirstMatchGoesStraightUpThenFollowsItsTimer)
{
    // ResetGame left rand() as an unseeded program finds it.
    const std::vector<int> r = Sequence(1, 40);
    for (int pass = 1; pass <= 29; pass++) {
        ASSERT_TRUE(BotGame_pass());
        EXPECT_EQ(ufo2.suunta, 0) << "pass " << pass;
        EXPECT_EQ(ufo2.x, 50) << "pass " << pass;
        ASSERT_EQ(ufo2.y, 500 - 2 * pass) << "pass " << pass;
        EXPECT_EQ(BootMoveTime, pass);
    }
    // From pass 30 on: a heading and a mode drawn every 30 or 40 passes, one
    // step of 2 along the heading in every pass, the draw's pass included.
    int x = 50, y = 442, draw = 0, next_draw = 30;
    int heading = 0;
    for (int pass = 30; pass <= 400; pass++) {
        ASSERT_TRUE(BotGame_pass());
        if (pass == next_draw) {
            heading = r[2 * draw] % 15;
            const int mode = r[2 * draw + 1] % 2;
            EXPECT_EQ(BootLiikkumis, mode) << "pass " << pass;
            EXPECT_EQ(BootMoveTime, 0) << "pass " << pass;
            next_draw = pass + (mode == 0 ? 30 : 40);
            draw++;
        }
        ASSERT_EQ(ufo2.suunta, heading) << "pass " << pass;
        x = Wrapped(x + step_table[heading].dx2, 800);
        y = Wrapped(y + step_table[heading].dy2, 600);
        ASSERT_EQ(ufo2.x, x) << "pass " << pass;
        ASSERT_EQ(ufo2.y, y) << "pass " << pass;
    }
    EXPECT_GE(draw, 10);
}

TEST_F(Bot, TimerAndModeGoOnIntoTheNextBotMatch)
{
    for (int pass = 1; pass <= 45; pass++)
        ASSERT_TRUE(BotGame_pass());
    const int mode = BootLiikkumis;
    ASSERT_EQ(BootMoveTime, 15);
    key[KEY_ESC] = 1;
    EXPECT_FALSE(BotGame_pass());
    EXPECT_EQ(BootMoveTime, 15) << "the pass that met Escape ran";
    key[KEY_ESC] = 0;

    // A two-player match in between leaves the bot alone.
    Boot = 0;
    for (int pass = 0; pass < 60; pass++)
        ASSERT_TRUE(NewGame_pass());
    EXPECT_EQ(BootMoveTime, 15);
    EXPECT_EQ(BootLiikkumis, mode);

    StartBot();
    const int period = mode == 0 ? 30 : 40;
    for (int pass = 1; pass < period - 15; pass++) {
        ASSERT_TRUE(BotGame_pass());
        ASSERT_EQ(ufo2.suunta, 0) << "pass " << pass;
        ASSERT_EQ(ufo2.y, 500 - 2 * pass);
    }
    ASSERT_TRUE(BotGame_pass());
    EXPECT_EQ(BootMoveTime, 0) << "the first draw of the second match comes after " << period - 15
                               << " passes";
}

TEST_F(Bot, PeriodFollowsTheMode)
{
    struct {
        int mode, bmt_before, time_before;
        int bmt, draws;
    } cases[] = {
        {0, 50, 28, 30, 0},
        {0, 50, 29, 30, 1},
        {1, 30, 38, 40, 0},
        {1, 30, 39, 40, 1},
        {2, 30, 48, 50, 0},
        {2, 30, 49, 50, 1},
        // Any other mode keeps the period it finds.
        {5, 50, 48, 50, 0},
        {5, 50, 49, 50, 1},
        {-1, 30, 29, 30, 1},
        {3, 40, 38, 40, 0},
    };
    for (const auto &c : cases) {
        BootLiikkumis = c.mode;
        BMT = c.bmt_before;
        BootMoveTime = c.time_before;
        ufo2.x = 400;
        ufo2.y = 300;
        ufo2.suunta = 4;
        Kun_Bootti_Pelaa();
        EXPECT_EQ(BMT, c.bmt) << "mode " << c.mode;
        if (c.draws) {
            EXPECT_EQ(BootMoveTime, 0) << "mode " << c.mode << " after " << c.time_before;
        } else {
            EXPECT_EQ(BootMoveTime, c.time_before + 1) << "mode " << c.mode;
            EXPECT_EQ(BootLiikkumis, c.mode);
            EXPECT_EQ(ufo2.suunta, 4);
            EXPECT_EQ(ufo2.x, 402);
            EXPECT_EQ(ufo2.y, 300);
        }
        EXPECT_EQ(ufo2.edel_x, 400);
        EXPECT_EQ(ufo2.edel_y, 300);
    }
}

TEST_F(Bot, StepWrapsAtTheEdges)
{
    struct {
        int x, y, suunta, ex, ey;
    } cases[] = {
        {50, -19, 0, 50, 600},   {799, 300, 4, -20, 300}, {-19, 300, 12, 800, 300},
        {300, 599, 8, 300, -20}, {800, 300, 8, 800, 302},
    };
    for (const auto &c : cases) {
        BootMoveTime = 0;
        BootLiikkumis = 0;
        ufo2.x = c.x;
        ufo2.y = c.y;
        ufo2.suunta = c.suunta;
        Kun_Bootti_Pelaa();
        EXPECT_EQ(ufo2.x, c.ex) << c.x << "," << c.y << " heading " << c.suunta;
        EXPECT_EQ(ufo2.y, c.ey) << c.x << "," << c.y << " heading " << c.suunta;
        EXPECT_EQ(ufo2.edel_x, c.x);
        EXPECT_EQ(ufo2.edel_y, c.y);
    }
}

TEST_F(Bot, TimerDrawsEveryHeadingButFifteen)
{
    std::set<int> seen;
    for (int draw = 0; draw < 3000; draw++) {
        BootMoveTime = 1000; // past either period
        Kun_Bootti_Pelaa();
        ASSERT_EQ(BootMoveTime, 0);
        ASSERT_GE(ufo2.suunta, 0);
        ASSERT_LE(ufo2.suunta, 14);
        ASSERT_TRUE(BootLiikkumis == 0 || BootLiikkumis == 1) << BootLiikkumis;
        seen.insert(ufo2.suunta);
    }
    EXPECT_EQ(seen.size(), 15u);
}

// One pass of the bot loop and the values it took from rand(), in order.
TEST_F(Bot, BumpsShareTheSequenceWithTheTimer)
{
    // A single wall tile at (200, 200). The bot (26 x 26) at (200, 211) does not
    // touch it; two pixels up it does, and it touches no other tile.
    Wall(20, 20);
    ASSERT_EQ(Px[20][20], 200);
    ASSERT_EQ(Py[20][20], 200);

    // A seed whose first timer heading is straight up, into the wall.
    unsigned up_seed = 1;
    for (;; up_seed++) {
        srand(up_seed);
        if (rand() % 15 == 0)
            break;
    }

    enum Expect { HEADING15, MODE2, BUMP7 };
    struct {
        const char *name;
        unsigned seed;
        int x, y, suunta;
        bool timer;       // the timer is due in this pass
        int collision;    // tormays
        int red_x, red_y; // Red, standing still
        std::vector<Expect> draws;
        int end_x, end_y;
    } cases[] = {
        {"timer in the open", 7, 400, 400, 4, true, 0, 740, 70, {HEADING15, MODE2}, -1, -1},
        {"wall", 7, 200, 211, 0, false, 0, 740, 70, {BUMP7}, 200, 211},
        {"Red, collisions on", 7, 400, 400, 0, false, 2, 400, 374, {BUMP7}, 400, 400},
        {"Red, collisions off", 7, 400, 400, 0, false, 0, 400, 374, {}, 400, 398},
        {"timer, then the wall", up_seed, 200, 211, 5, true, 0, 740, 70, {HEADING15, MODE2, BUMP7}, 200, 211},
        {"wall, then Red", 7, 200, 211, 0, false, 2, 200, 231, {BUMP7, BUMP7}, 200, 211},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        tormays = c.collision;
        ufo1.edel_x = ufo1.x = c.red_x;
        ufo1.edel_y = ufo1.y = c.red_y;
        ufo2.x = c.x;
        ufo2.y = c.y;
        ufo2.suunta = c.suunta;
        BootLiikkumis = 0;
        BootMoveTime = c.timer ? 29 : 0;
        const std::vector<int> r = Sequence(c.seed, c.draws.size() + 1);
        ASSERT_TRUE(BotGame_pass());
        int heading = c.suunta, mode = 0;
        for (size_t i = 0; i < c.draws.size(); i++) {
            switch (c.draws[i]) {
            case HEADING15: heading = r[i] % 15; break;
            case MODE2: mode = r[i] % 2; break;
            case BUMP7: heading = r[i] % 7; break;
            }
        }
        EXPECT_EQ(ufo2.suunta, heading);
        EXPECT_EQ(BootLiikkumis, mode);
        EXPECT_EQ(BootMoveTime, c.timer ? 0 : 1) << "a bump does not reset the timer";
        EXPECT_EQ(rand(), r[c.draws.size()]) << "the pass drew " << c.draws.size() << " numbers";
        if (c.end_x >= 0) {
            EXPECT_EQ(ufo2.x, c.end_x);
            EXPECT_EQ(ufo2.y, c.end_y);
        }
        EXPECT_EQ(ufo1.x, c.red_x);
        EXPECT_EQ(ufo1.y, c.red_y);
    }
}

TEST_F(Bot, PressedAgainstAWallItDrawsZeroToSixEveryPass)
{
    // A row of wall above the bot: every pass it steps up into the wall and is put back.
    for (int col = 10; col < 40; col++)
        Wall(20, col);
    std::set<int> seen;
    for (int pass = 0; pass < 300; pass++) {
        ufo2.x = 200;
        ufo2.y = 211;
        ufo2.suunta = 0;
        BootMoveTime = 0;
        ASSERT_TRUE(BotGame_pass());
        ASSERT_EQ(ufo2.x, 200);
        ASSERT_EQ(ufo2.y, 211);
        ASSERT_GE(ufo2.suunta, 0);
        ASSERT_LE(ufo2.suunta, 6);
        seen.insert(ufo2.suunta);
    }
    EXPECT_EQ(seen.size(), 7u);
}

TEST_F(Bot, GreenNeverFires)
{
    // Green's counters far past every threshold and all of its keys held; Red
    // fires beside it, so the firing itself is live.
    laskuri2 = laskuri4 = 10000;
    ufo2.CloakingTime = 10000;
    for (int k : {KEY_TAB, KEY_Q, KEY_W, KEY_A, KEY_S, KEY_D, KEY_ENTER, KEY_L})
        key[k] = 1;
    bool red_fired = false;
    for (int pass = 0; pass < 1000; pass++) {
        ASSERT_TRUE(BotGame_pass());
        for (const missile &m : kaveri2)
            ASSERT_EQ(m.viuh, 0) << "pass " << pass;
        for (const phasers &p : laser2)
            ASSERT_EQ(p.viuh, 0) << "pass " << pass;
        ASSERT_EQ(kaveri2[0].ammuttu, 0);
        ASSERT_EQ(laser2[0].ammuttu, 0);
        ASSERT_EQ(ufo2.SpecOn, 0);
        for (const missile &m : kaveri1)
            red_fired = red_fired || m.viuh;
        for (const phasers &p : laser1)
            red_fired = red_fired || p.viuh;
    }
    EXPECT_TRUE(red_fired) << "Red never fired either: the firing did not run";
}

} // namespace
