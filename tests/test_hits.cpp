// Shots hitting ships, rounds and the match, the explosion and ship-to-ship
// collision.
#include "tests/fixture.h"

#include <cstdlib>

#include "arena/tiles.h"
#include "match/hits.h"
#include "match/loop.h"
#include "match/weapons.h"
#include "shell/options.h"
#include "base/resources.h"

namespace {

// Checks how shots, rounds and ship collisions change the two ships, by setting the game's global
// state and reading it back. Some tests call one rule routine directly with hand-placed ships and
// shots, while others run a whole pass through NewGame_pass so that movement and the order of
// rules count too. Table-driven tests reset the game for each row, because pain, wins, shot slots
// and the list of played sounds are shared. Results are read from the ships, the shot groups, the
// recorded sounds and, for the explosion, the pixels drawn in buf.
class Hits : public GameTest {};

// Every bound of the box is inclusive: a 24-pixel ship answers on 25 x 25.
TEST_F(Hits, ShotPointAgainstTheInclusiveBox)
{
    // The target stands at 100,100, so the hits are its four corners and its centre. The misses
    // lie one pixel outside the right, top, left and bottom edges in turn.
    struct Point {
        int x, y;
        bool hit;
    } points[] = {
        {124, 124, true},  {100, 100, true}, {124, 100, true}, {100, 124, true},  {112, 112, true},
        {125, 100, false}, {100, 99, false}, {99, 110, false}, {110, 125, false},
    };
    // The routines take no arguments: they find the shot through a global index. Each is named for
    // the ship that is hit, so Green_Pam goes with Red's missiles and the index red.
    struct Routine {
        const char *name;
        void (*call)();
        alus *target;
        int *index;
        bool missile;
        bool red_shoots;
    } routines[] = {
        {"Green_Pam", Green_Pam, &ufo2, &red, true, true},
        {"Red_Pam", Red_Pam, &ufo1, &green, true, false},
        {"Green_Pum", Green_Pum, &ufo2, &red2, false, true},
        {"Red_Pum", Red_Pum, &ufo1, &green2, false, false},
    };
    for (const Routine &t : routines) {
        for (const Point &p : points) {
            ResetGame();
            StartTwoPlayer(0, 1);
            // Both ships are parked far away first, then the target alone is brought back, so the
            // other ship cannot be what the shot meets.
            Place(ufo1, 600, 400, 0);
            Place(ufo2, 600, 400, 0);
            Place(*t.target, 100, 100, 0);
            // Unusual values, so the sound checks below show that pan and pitch were taken from
            // the ship that was hit.
            t.target->pan = 33;
            t.target->pitch = 1500;
            int *count, *viuh;
            if (t.missile) {
                missile *g = t.red_shoots ? kaveri1 : kaveri2;
                // The shot flies in slot 3 while the group's count of fired shots lives in slot 0.
                // A routine that ignored its index would leave slot 3 flying.
                Flying(g[3], p.x, p.y, 0);
                count = &g[0].ammuttu;
                viuh = &g[3].viuh;
            } else {
                phasers *g = t.red_shoots ? laser1 : laser2;
                Flying(g[3], p.x, p.y, 0);
                count = &g[0].ammuttu;
                viuh = &g[3].viuh;
            }
            *count = 2;
            *t.index = 3;
            t.call();
            std::string at = std::string(t.name) + " at " + std::to_string(p.x) + "," + std::to_string(p.y);
            EXPECT_EQ(t.target->kesto, p.hit ? (t.missile ? 5 : 1) : 0) << at;
            EXPECT_EQ(*viuh, p.hit ? 0 : 1) << at;
            EXPECT_EQ(*count, p.hit ? 1 : 2) << at;
            // Has to be an assertion that stops the test, since sounds[0] is read next.
            ASSERT_EQ(sounds.size(), p.hit ? 1u : 0u) << at;
            if (p.hit) {
                EXPECT_EQ(sounds[0].spl, t.missile ? t.target->tuska1 : t.target->tuska2) << at;
                EXPECT_EQ(sounds[0].vol, 500);
                EXPECT_EQ(sounds[0].pan, 33);
                EXPECT_EQ(sounds[0].freq, 1500);
            }
        }
    }
}

// Shots one step short of the target, in real passes.
TEST_F(Hits, PainDependsOnTheShootersShip)
{
    struct Case {
        const char *name;
        int shooter_ship, weapon; // 0 missile, 1 phaser
        int pain;
    } cases[] = {
        {"Red_Ufo missile", 0, 0, 5}, {"Police missile", 6, 0, 4}, {"Killer missile", 9, 0, 4},
        {"Red_Ufo phaser", 0, 1, 1},  {"Black phaser", 8, 1, 4},
    };
    for (const Case &c : cases) {
        // Side 0 lets Red shoot and side 1 lets Green, so the pain must follow the shooter's ship
        // whichever player flies it.
        for (int side : {0, 1}) {
            ResetGame();
            StartTwoPlayer(side == 0 ? c.shooter_ship : 1, side == 0 ? 0 : c.shooter_ship);
            alus &target = side == 0 ? ufo2 : ufo1;
            Place(side == 0 ? ufo1 : ufo2, 600, 400, 0);
            Place(target, 300, 300, 0);
            if (c.weapon == 0) {
                missile *g = side == 0 ? kaveri1 : kaveri2;
                // The target's box starts at y 300, so the missile at 297 scores only if the pass
                // moves it before testing for a hit. The phaser below starts at 296 for the same
                // reason.
                Flying(g[0], 305, 297, 8);
                g[0].ammuttu = 1;
            } else {
                phasers *g = side == 0 ? laser1 : laser2;
                Flying(g[0], 305, 296, 8);
                g[0].ammuttu = 1;
            }
            ASSERT_TRUE(NewGame_pass());
            EXPECT_EQ(target.kesto, c.pain) << c.name << (side == 0 ? " from Red" : " from Green");
            ASSERT_EQ(sounds.size(), 1u);
            EXPECT_EQ(sounds[0].spl, c.weapon == 0 ? target.tuska1 : target.tuska2);
        }
    }
}

TEST_F(Hits, RoundsAreSettledRedsPainFirst)
{
    // A round ends at 100 pain, not at 99. Red's pain is looked at first, so 150/102 gives Green
    // the win and Red nothing, and both pains are still cleared. The second win also marks the
    // loser as dying.
    struct Case {
        int kesto1, kesto2, voitot1, voitot2;
        int want1, want2;   // wins after
        int dying1, dying2; // Kuolema after
        bool red_cheers, green_cheers;
    } cases[] = {
        {99, 99, 0, 0, 0, 0, 0, 0, false, false},
        {100, 0, 0, 0, 0, 1, 0, 0, false, true},
        {0, 100, 0, 0, 1, 0, 0, 0, true, false},
        {150, 102, 0, 0, 0, 1, 0, 0, false, true}, // both over: Green takes it
        {0, 100, 1, 0, 2, 0, 0, 1, true, false},
        {100, 0, 0, 1, 0, 2, 1, 0, false, true},
        {0, 0, 2, 0, 2, 0, 0, 1, false, false}, // set again every pass
    };
    for (const Case &c : cases) {
        ResetGame();
        StartTwoPlayer(0, 1);
        ufo1.pan = 10;
        ufo2.pan = 250;
        ufo1.kesto = c.kesto1;
        ufo2.kesto = c.kesto2;
        ufo1.voitot = c.voitot1;
        ufo2.voitot = c.voitot2;
        Any_winners();
        std::string at = std::to_string(c.kesto1) + "/" + std::to_string(c.kesto2);
        EXPECT_EQ(ufo1.voitot, c.want1) << at;
        EXPECT_EQ(ufo2.voitot, c.want2) << at;
        EXPECT_EQ(ufo1.Kuolema, c.dying1) << at;
        EXPECT_EQ(ufo2.Kuolema, c.dying2) << at;
        // The last row has two wins but no new round: the loser is marked again, yet no cheer
        // sounds and no pain is cleared.
        bool round = c.red_cheers || c.green_cheers;
        EXPECT_EQ(ufo1.kesto, round ? 0 : c.kesto1) << at;
        EXPECT_EQ(ufo2.kesto, round ? 0 : c.kesto2) << at;
        ASSERT_EQ(sounds.size(), round ? 1u : 0u) << at;
        if (round) {
            const alus &w = c.red_cheers ? ufo1 : ufo2;
            EXPECT_EQ(sounds[0].spl, w.win) << at;
            EXPECT_EQ(sounds[0].vol, 5000);
            EXPECT_EQ(sounds[0].pan, w.pan);
            EXPECT_EQ(sounds[0].freq, 1000);
        }
    }
}

// Green at 97 pain meets Red's missile when Red has a round already: Green
// dies over 40 passes and the match ends in the 40th without showing it.
TEST_F(Hits, SecondRoundWinExplodesTheLoserOverFortyPasses)
{
    StartTwoPlayer(0, 1);
    Place(ufo1, 600, 100, 8);
    Place(ufo2, 300, 300, 0);
    ufo1.voitot = 1;
    ufo2.kesto = 97;
    Flying(kaveri1[0], 305, 297, 8);
    kaveri1[0].ammuttu = 1;
    deadtime1 = 7; // a counter is cleared whichever explosion ends
    // The middle of Green's 24-pixel ship at 300,300; its colour tells which picture was drawn
    // there.
    auto centre = [] { return getpixel(buf, 312, 312); };
    ASSERT_TRUE(NewGame_pass());
    EXPECT_EQ(ufo1.voitot, 2);
    EXPECT_EQ(ufo2.kesto, 0) << "102 pain loses the round in the same pass";
    EXPECT_EQ(ufo2.Kuolema, Kuolla);
    EXPECT_EQ(deadtime2, 1);
    EXPECT_EQ(Count(ufo1.win), 1);
    // The pass that landed the missile is already the first of the forty, so its picture is
    // recorded before the loop.
    std::vector<int> shown = {centre()};
    while (NewGame_pass()) {
        shown.push_back(centre());
        // Keeps a match that fails to end from looping forever.
        ASSERT_LT(shown.size(), 60u);
    }
    ASSERT_EQ(shown.size(), 39u) << "the 40th pass ends the match";
    for (int pass = 1; pass <= 39; pass++) {
        // Ten passes show the ship, then each explosion picture lasts five: pass 11 gives picture
        // 0, pass 16 picture 1. Passes 36 to 39 give picture 5, which is seen only four times
        // because the 40th pass is not shown.
        int want = pass <= 10 ? FakeColour(ship, SHIP_GREEN_UFO)
                              : FakeColour(ship, SHIP_BOOM_FIRST + (pass - 11) / 5);
        EXPECT_EQ(shown[pass - 1], want) << "pass " << pass;
    }
    EXPECT_EQ(ufo2.kuva, Bmp(ship, SHIP_BOOM_LAST));
    EXPECT_EQ(ufo2.Kuolema, Kuollut);
    EXPECT_EQ(ufo1.Kuolema, EiKuolla);
    EXPECT_EQ(deadtime1, 0);
    EXPECT_EQ(deadtime2, 0);
}

TEST_F(Hits, CollisionPutsBothBackMeasuredWithGreensSize)
{
    // Unlike the shot box, touching edges do not count: 24 apart is clear for a 24-pixel Green, 23
    // is not. At 26 apart only Green's size decides, so a 30-pixel Red is clear and a 30-pixel
    // Green collides.
    struct Case {
        const char *name;
        int red_ship, green_ship; // sizes 24 (0), 30 (3)
        int dx, dy, tormays_on;
        bool back;
    } cases[] = {
        {"overlap", 0, 1, 20, 10, 2, true},
        {"overlap, negative", 0, 1, -23, -23, 2, true},
        {"edge to edge", 0, 1, 24, 0, 2, false},
        {"edge to edge below", 0, 1, 0, -24, 2, false},
        {"big Red, small Green", 3, 1, 26, 0, 2, false},
        {"small Red, big Green", 0, 3, 26, 0, 2, true},
        {"collision off", 0, 1, 5, 5, 0, false},
    };
    for (const Case &c : cases) {
        ResetGame();
        StartTwoPlayer(c.red_ship, c.green_ship);
        tormays = c.tormays_on;
        Place(ufo1, 200, 200, 3);
        Place(ufo2, 200 + c.dx, 200 + c.dy, 5);
        // Earlier positions far from the present ones show that the ships return to edel_x and
        // edel_y, not merely one step back.
        ufo1.edel_x = 190;
        ufo1.edel_y = 191;
        ufo2.edel_x = 400;
        ufo2.edel_y = 401;
        F2_jippo();
        EXPECT_EQ(ufo1.x, c.back ? 190 : 200) << c.name;
        EXPECT_EQ(ufo1.y, c.back ? 191 : 200) << c.name;
        EXPECT_EQ(ufo2.x, c.back ? 400 : 200 + c.dx) << c.name;
        EXPECT_EQ(ufo2.y, c.back ? 401 : 200 + c.dy) << c.name;
        EXPECT_EQ(ufo2.suunta, 5) << c.name << ": a player's ship keeps its heading";
    }
}

TEST_F(Hits, BotTakesARandomHeadingOfTheFirstSevenOnCollision)
{
    srand(1);
    int want = rand() % 7;
    int after = rand();
    StartBot(0);
    tormays = 2;
    Place(ufo1, 200, 200, 3);
    // Heading 12 lies outside the possible 0 to 6, so a heading left unchanged cannot pass.
    Place(ufo2, 210, 210, 12);
    // Seeding again just before the call makes its first draw equal want, whatever the setup drew.
    // The next rand() then equals after only if exactly one number was used.
    srand(1);
    F2_jippo();
    EXPECT_EQ(ufo2.suunta, want);
    EXPECT_EQ(rand(), after) << "one draw";
}

TEST_F(Hits, F2WaitsAndSwitchesEveryPassItIsHeld)
{
    // The key stays down across both calls, so each one switches again and rests 250.
    key[KEY_F2] = 1;
    tormays = 0;
    F2_jippo();
    EXPECT_EQ(tormays, 2);
    F2_jippo();
    EXPECT_EQ(tormays, 0);
    EXPECT_EQ(rests, (std::vector<unsigned>{250, 250}));
}

// In a real pass: Green steps into Red; both go back, Red to where it was
// before its own last step.
TEST_F(Hits, ShipsThatMeetAfterTheirMovesGoBack)
{
    StartTwoPlayer(0, 1);
    tormays = 2;
    Place(ufo1, 100, 100, 8);
    // Red presses nothing in this pass, so a change from 100 to 98 can only come from being put
    // back.
    ufo1.edel_x = 98;
    // Green stands exactly 24 below Red, touching without overlap. Its step up to 122 makes the
    // overlap that sends both back.
    Place(ufo2, 100, 124, 0);
    key[KEY_W] = 1;
    ASSERT_TRUE(NewGame_pass());
    EXPECT_EQ(ufo2.x, 100);
    EXPECT_EQ(ufo2.y, 124);
    EXPECT_EQ(ufo1.x, 98);
    // W is still held, so the same step is tried again and now stands.
    tormays = 0;
    ASSERT_TRUE(NewGame_pass());
    EXPECT_EQ(ufo2.y, 122) << "they pass through each other with collision off";
}

} // namespace
