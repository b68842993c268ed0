// The hunter: it flies Green only through Green's controls, every move it
// makes is one a player could make, it finds its way to Red on every arena,
// and choosing it changes the bot match only where it should.
#include "tests/fixture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "arena/mapfile.h"
#include "arena/tiles.h"
#include "match/bot.h"
#include "match/controls.h"
#include "match/hunter.h"
#include "match/loop.h"
#include "match/setup.h"
#include "base/snapshot.h"
#include "match/starts.h"
#include "match/state.h"
#include "match/weapons.h"
#include "shell/dialogs.h"
#include "shell/options.h"
#include "base/resources.h"
#include "shell/settings.h"
#include "tests/files.h"
#include "tests/replay.h"
#include "tests/steps.h"

namespace {

const char *arenas[] = {"Cave.map", "Empty.map", "Nice.map", "Metal.map"};

struct Point {
    int x, y;
    bool operator==(const Point &o) const { return x == o.x && y == o.y; }
};

Point Stepped(Point p, int heading, int sign)
{
    p.x += sign * step_table[heading].dx2;
    p.y += sign * step_table[heading].dy2;
    if (p.x > 800)
        p.x = -20;
    if (p.x < -20)
        p.x = 800;
    if (p.y > 600)
        p.y = -20;
    if (p.y < -20)
        p.y = 600;
    return p;
}

void LoadArena(const char *name)
{
    MAP = fopen((std::string(VENNAROIKKA_DATA_DIR) + "/" + name).c_str(), "r");
    ASSERT_NE(MAP, nullptr) << name;
    LoadMap();
    MapProgram();
}

bool SetBot(const char *value)
{
    char prog[] = "vennaroikka", opt[] = "--bot";
    std::string v = value;
    std::vector<char> val(v.begin(), v.end());
    val.push_back(0);
    char *argv[] = {prog, opt, val.data(), nullptr};
    return Settings_command_line(3, argv) == -1;
}

// Red flown at random through its controls: a new choice every 10 to 40
// passes, both fire keys among them.
unsigned red_random = 1;
int red_left = 0, red_row[CONTROL_COUNT];
void RandomRed()
{
    if (--red_left <= 0) {
        red_random = red_random * 1103515245u + 12345u;
        unsigned r = red_random >> 8;
        red_left = 10 + int(r % 31);
        red_row[C_LEFT] = r / 31 % 4 == 1;
        red_row[C_RIGHT] = r / 31 % 4 == 2;
        red_row[C_THRUST] = r / 124 % 3 != 0;
        red_row[C_REVERSE] = r / 372 % 5 == 0;
        red_row[C_MISSILE] = r / 1860 % 2;
        red_row[C_PHASER] = r / 3720 % 2;
    }
    for (int c = 0; c < CONTROL_COUNT; c++)
        controls_held[Red][c] = red_row[c];
}

// Two saves of the match state alike but for what the hunter's press may
// write: the hunters' own plans, the rows of held controls and the shared
// step it thinks with.
bool SameBesidesThePress(Snapshot a, Snapshot b)
{
    for (Snapshot *s : {&a, &b}) {
        memset(s->state.hunters, 0, sizeof s->state.hunters);
        memset(s->state.controls_held, 0, sizeof s->state.controls_held);
        s->state.S = s->state.X = s->state.Y = s->state.N = 0;
    }
    return memcmp(&a.state, &b.state, sizeof a.state) == 0;
}

Snapshot before_pass, now;
int touched = 0, red_row_pressed = 0;

// Runs right after the hunter has pressed, before anything else in the pass.
void CheckThenFlyRed()
{
    Match_save(now);
    // The keys are all up, so Red's row must be empty unless the hunter wrote it.
    for (int c = 0; c < CONTROL_COUNT; c++)
        red_row_pressed += controls_held[Red][c];
    if (!SameBesidesThePress(before_pass, now))
        touched++;
    RandomRed();
}

class Hunter : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        StartBot();
    }
    void TearDown() override
    {
        controls_hook = nullptr;
        SetBot("designed");
        GameTest::TearDown();
    }
    void StartHunter(int skill, const char *arena, unsigned seed)
    {
        LoadArena(arena);
        Bot_skill = skill;
        Hunter_start(Green, skill, seed);
    }
};

// Every pass of hunter matches on the four arenas, against a Red that flies
// and fires at random, is checked against what Green's rules allow.
TEST_F(Hunter, EveryPassIsOneAPlayerCouldMake)
{
    int turns = 0, moves = 0, missiles = 0, phaser_shots = 0, stops = 0;
    for (int a = 0; a < 4; a++) {
        StartBot();
        StartHunter(a % 2 ? SKILL_HARD : SKILL_NORMAL, arenas[a], 11 + a);
        srand(4242);
        const int first_rand = rand();
        srand(4242);
        red_random = 7 + a;
        red_left = 0;
        controls_hook = CheckThenFlyRed;
        for (int pass = 1; pass <= 3000; pass++) {
            Match_save(before_pass);
            const alus pre = ufo2;
            const int gate = kaantya2 + 1, missile_charge = laskuri2 + 1, phaser_charge = laskuri4 + 1;
            if (!BotGame_pass())
                break;
            SCOPED_TRACE(std::string(arenas[a]) + " pass " + std::to_string(pass));
            // Turns: one code at most, only through an open gate, which the turn closes.
            const int dh = (ufo2.suunta - pre.suunta + 16) % 16;
            ASSERT_TRUE(dh == 0 || dh == 1 || dh == 15) << pre.suunta << " -> " << ufo2.suunta;
            if (kaantya2 == 0)
                ASSERT_GT(gate, 4);
            else
                ASSERT_TRUE(kaantya2 == gate && dh == 0);
            turns += dh != 0;
            // Moves: a step of the heading either way, or none, or put back.
            const Point p0{pre.x, pre.y}, p1{ufo2.x, ufo2.y};
            const Point allowed[] = {p0, Stepped(p0, ufo2.suunta, 1), Stepped(p0, ufo2.suunta, -1),
                                     Point{pre.edel_x, pre.edel_y}};
            bool legal = false;
            for (const Point &q : allowed)
                legal = legal || q == p1;
            ASSERT_TRUE(legal) << "(" << p0.x << "," << p0.y << ") -> (" << p1.x << "," << p1.y
                               << ") heading " << ufo2.suunta;
            moves += !(p1 == p0);
            stops +=
                p1 == p0 && Point{ufo2.edel_x, ufo2.edel_y} == p0 && !(Point{pre.edel_x, pre.edel_y} == p0);
            // Fire: only through the recharge gates, within the capacities.
            if (laskuri2 == 0) {
                ASSERT_GT(missile_charge, 49);
                missiles++;
            } else {
                ASSERT_EQ(laskuri2, missile_charge);
            }
            if (laskuri4 == 0) {
                ASSERT_GT(phaser_charge, 24);
                phaser_shots++;
            } else {
                ASSERT_EQ(laskuri4, phaser_charge);
            }
            int flying = 0;
            for (int i = 0; i < MISSILE_SLOTS; i++)
                if (kaveri2[i].viuh == 1) {
                    ASSERT_LT(i, Missiles2);
                    flying++;
                }
            ASSERT_LE(kaveri2[0].ammuttu, Missiles2);
            ASSERT_LE(flying, Missiles2);
            ASSERT_EQ(laser2[PHASERS_IN_USE].viuh, 0);
            ASSERT_LE(laser2[0].ammuttu, PHASERS_IN_USE);
            ASSERT_EQ(ufo2.SpecOn, pre.SpecOn);
            ASSERT_EQ(ufo2.CloakingTime, pre.CloakingTime + 1);
        }
        controls_hook = nullptr;
        EXPECT_EQ(rand(), first_rand) << "the hunter match drew from rand()";
    }
    EXPECT_EQ(touched, 0) << "the hunter's press changed the match itself";
    EXPECT_EQ(red_row_pressed, 0) << "the hunter pressed Red's controls";
    EXPECT_EQ(BootMoveTime, 0) << "the designed bot moved in a hunter match";
    // The checks above saw every kind of move.
    EXPECT_GT(turns, 100);
    EXPECT_GT(moves, 1000);
    EXPECT_GT(missiles, 10);
    EXPECT_GT(phaser_shots, 10);
    EXPECT_GT(stops, 0) << "no wall ever stopped it: the wall rule went unchecked";
}

// From either start, on every arena and at every level, the hunter gets round
// the walls to a Red that does not move and hits it within 3,000 passes.
TEST_F(Hunter, FindsItsWayToRedOnEveryArena)
{
    struct Start {
        int gx, gy, rx, ry;
    } starts[] = {{BOT_GREEN_X, BOT_GREEN_Y, BOT_RED_X, BOT_RED_Y},
                  {BOT_RED_X, BOT_RED_Y, BOT_GREEN_X, BOT_GREEN_Y}};
    for (const char *arena : arenas)
        for (const Start &s : starts)
            for (int skill : {SKILL_EASY, SKILL_NORMAL, SKILL_HARD}) {
                StartBot();
                ufo2.edel_x = ufo2.x = s.gx;
                ufo2.edel_y = ufo2.y = s.gy;
                ufo1.edel_x = ufo1.x = s.rx;
                ufo1.edel_y = ufo1.y = s.ry;
                StartHunter(skill, arena, 99);
                int pass = 0;
                while (ufo1.kesto == 0 && ufo2.voitot == 0 && pass < 3000) {
                    ASSERT_TRUE(BotGame_pass());
                    pass++;
                }
                EXPECT_GT(ufo1.kesto + ufo2.voitot, 0)
                    << arena << ", hunter from (" << s.gx << "," << s.gy << ") at skill " << skill
                    << ": no hit in 3000 passes; it ended at (" << ufo2.x << "," << ufo2.y << ")";
            }
}

// What the rules of a pass decide, as text: the ships, every slot, the counters.
std::string Rules()
{
    std::string s;
    auto add = [&s](const char *name, int v) { s += std::string(name) + "=" + std::to_string(v) + " "; };
    for (const alus *u : {&ufo1, &ufo2}) {
        add("x", u->x), add("y", u->y), add("edel_x", u->edel_x), add("edel_y", u->edel_y);
        add("heading", u->suunta), add("pain", u->kesto), add("wins", u->voitot), add("death", u->Kuolema);
        add("cloak", u->SpecOn), add("cloak_time", u->CloakingTime);
    }
    for (const missile *group : {kaveri1, kaveri2})
        for (int i = 0; i < MISSILE_SLOTS; i++)
            add("m.x", group[i].x), add("m.y", group[i].y), add("m.h", group[i].suunta),
                add("m.on", group[i].viuh), add("m.age", group[i].aika), add("m.fired", group[i].ammuttu);
    for (const phasers *group : {laser1, laser2})
        for (int i = 0; i < PHASER_SLOTS; i++)
            add("p.x", group[i].x), add("p.y", group[i].y), add("p.h", group[i].suunta),
                add("p.on", group[i].viuh), add("p.age", group[i].aika), add("p.fired", group[i].ammuttu);
    for (int v : {laskuri, laskuri2, laskuri3, laskuri4, kaantya, kaantya2})
        add("counter", v);
    return s;
}

Controls pressed_now;
void RecordWhatIsHeld()
{
    RandomRed();
    pressed_now = 0;
    for (int side = 0; side < 2; side++)
        for (int c = 0; c < CONTROL_COUNT; c++)
            pressed_now |= Controls(controls_held[side][c] != 0) << (side * CONTROL_COUNT + c);
}

// A hunter match, recorded as the controls held in each pass and played
// again as a two-player match from the same starts, is the same match pass
// for pass: the hunter reaches nothing a player's keys could not.
TEST_F(Hunter, PlayersHoldingItsControlsPlayTheSameMatch)
{
    InFolder data_folder{VENNAROIKKA_DATA_DIR};
    for (int arena : {0, 3}) { // Cave, Metal
        SCOPED_TRACE(arenas[arena]);
        Recording r;
        r.red_alus = 9; // Killer, 7 missiles
        r.green_alus = 7;
        r.arena = arena;
        r.tormays = 2;
        r.Boot = 1;
        ASSERT_TRUE(SetBot("hard"));
        Replay_start(r);
        ASSERT_TRUE(Hunter_match());
        Hunter_start(Green, SKILL_HARD, 21 + arena);
        red_random = 5 + arena;
        red_left = 0;
        controls_hook = RecordWhatIsHeld;
        std::vector<std::string> played;
        bool over = false;
        while (!over && r.passes.size() < 4000) {
            over = !BotGame_pass();
            r.passes.push_back(pressed_now);
            played.push_back(Rules());
        }
        int green_fired = 0;
        for (Controls c : r.passes)
            green_fired += (c >> GREEN_MISSILE & 1) + (c >> GREEN_PHASER & 1);
        ASSERT_GT(green_fired, 0) << "the hunter never fired: the replay would check little";

        r.Boot = 0;
        Replay_start(r);
        Place(ufo1, BOT_RED_X, BOT_RED_Y, 8); // the bot match's starts
        Place(ufo2, BOT_GREEN_X, BOT_GREEN_Y, 0);
        for (size_t i = 0; i < r.passes.size(); i++) {
            bool on = Replay_pass(r, r.passes[i]);
            ASSERT_EQ(Rules(), played[i]) << "first difference at pass " << i + 1;
            ASSERT_EQ(on, i + 1 < r.passes.size() || !over) << "pass " << i + 1;
        }
        replay_release_controls();
    }
}

// A second hunter match goes another way: each is seeded anew.
TEST_F(Hunter, SeedChangesTheMatchNotTheRules)
{
    std::vector<Point> ways[2];
    for (int k = 0; k < 2; k++) {
        StartBot();
        red_random = 3;
        red_left = 0;
        StartHunter(SKILL_NORMAL, "Metal.map", 1 + k);
        controls_hook = RandomRed;
        for (int pass = 0; pass < 1500; pass++) {
            ASSERT_TRUE(BotGame_pass());
            ways[k].push_back({ufo2.x, ufo2.y});
        }
    }
    EXPECT_NE(ways[0] == ways[1], true);
}

TEST_F(Hunter, ChosenByTheCommandLine)
{
    struct {
        const char *value;
        bool accepted;
        int skill;
    } cases[] = {
        {"designed", true, SKILL_DESIGNED}, {"easy", true, SKILL_EASY}, {"Normal", true, SKILL_NORMAL},
        {"HARD", true, SKILL_HARD},         {"impossible", false, 0},   {"", false, 0},
    };
    for (const auto &c : cases) {
        SetBot("designed");
        EXPECT_EQ(SetBot(c.value), c.accepted) << c.value;
        if (c.accepted)
            EXPECT_EQ(Skill_named(Setting("bot", "skill")), c.skill) << c.value;
        else
            EXPECT_STREQ(Setting("bot", "skill"), "designed") << c.value;
    }
    char prog[] = "vennaroikka", opt[] = "--bot";
    char *argv[] = {prog, opt, nullptr};
    EXPECT_EQ(Settings_command_line(2, argv), 2) << "--bot without a value";
}

// With a hunter chosen the bot match is played on the arena of the options,
// Green's keys do nothing, Green's counters run and the info box shows.
TEST_F(Hunter, HunterMatchAgainstDesignedMatch)
{
    struct {
        const char *skill;
        int first_tile; // Empty's stream is told apart by its first cell
        bool green_counts, info;
    } cases[] = {{"designed", 1, false, false}, {"normal", 2, true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.skill);
        ASSERT_TRUE(SetBot(c.skill));
        MapStreams("3", "1", "4", "2");
        arena_choice = 3; // Metal
        BotGame_setup(Chosen_skill());
        EXPECT_EQ(kehveli[0][0], c.first_tile);
        EXPECT_EQ(Hunter_match(), c.green_counts);
        EXPECT_EQ(ufo2.leveys, 26);
        EXPECT_EQ(ufo2.x, BOT_GREEN_X);
        EXPECT_EQ(ufo2.y, BOT_GREEN_Y);
        info_box = 1;
        laskuri2 = laskuri4 = 100; // Green's weapons charged
        key[KEY_TAB] = key[KEY_Q] = 1;
        ASSERT_TRUE(BotGame_pass());
        key[KEY_TAB] = key[KEY_Q] = 0;
        EXPECT_EQ(laskuri2, c.green_counts ? 101 : 100);
        EXPECT_EQ(laser2[0].ammuttu + kaveri2[0].ammuttu, 0) << "Green's fire keys fired";
        int green_text = 0;
        for (int yy = 0; yy < 40; yy++)
            for (int xx = 0; xx < 120; xx++)
                green_text += getpixel(buf, xx, yy) == 92;
        EXPECT_EQ(green_text > 0, c.info);
        for (FILE **m : {&map00, &map01, &map02, &map03})
            if (*m) {
                fclose(*m);
                *m = nullptr;
            }
    }
}

// Against a Red that never touches a key, the hunter on normal wins the match
// on Cave by itself: the passes end with Green two rounds up.
TEST_F(Hunter, WinsTheMatchAgainstARedThatNeverMoves)
{
    StartHunter(SKILL_NORMAL, "Cave.map", 5);
    int pass = 0;
    while (BotGame_pass())
        ASSERT_LT(++pass, 20000) << "no end of the match; Red at pain " << ufo1.kesto;
    EXPECT_EQ(ufo2.voitot, 2);
    EXPECT_EQ(ufo1.voitot, 0);
    std::printf("the hunter won the match in %d passes\n", pass);
}

} // namespace
