// Match setup: ship, voice and map tables, start positions, and what a setup
// leaves as the previous match left it.
#include "tests/fixture.h"

#include <vector>

#include "match/hits.h"
#include "match/loop.h"
#include "match/setup.h"
#include "match/state.h"
#include "match/clock.h"
#include "arena/tiles.h"
#include "shell/dialogs.h"
#include "base/resources.h"

namespace {

// Checks what the setup functions write into the global ships, shot slots, voices and map stream,
// and what they leave alone. Most tests put choices into globals such as red_alus, green_voc and
// arena_choice, call one setup function and read the results from other globals. Since that state
// outlives a call, values planted beforehand show whether setup overwrites a field, and some tests
// run one setup after another on purpose. The last test also plays passes between two setups, to
// show that an unfinished match does not reach into the next.
class Setup : public GameTest {};

// Both players get the same index in each row, so one table covers the red and the green side.
// Indexes 10 and 11 and the out-of-range -3 and 40 all expect the Own picture at 24 pixels.
TEST_F(Setup, ShipTableGivesPictureSizeDamageAndMissile)
{
    struct Row {
        int index;
        BITMAP *kuva;
        int size;
        // Expected damage in slot 0 after setup. The 77 in the row for index 8 is the planted
        // value coming through untouched; the other rows expect 4 or 5, so a leftover 77 fails
        // them.
        int tuho;
        BITMAP *miss;
        int special;
    };
    const Row rows[] = {
        {0, Bmp(ship, SHIP_RED_UFO), 24, 5, Bmp(missiles, MIS_STANDARD), 0},
        {1, Bmp(ship, SHIP_GREEN_UFO), 24, 5, Bmp(missiles, MIS_STANDARD), 0},
        {2, Bmp(ship, SHIP_TANK), 28, 5, Bmp(missiles, MIS_TANK), 0},
        {3, Bmp(ship, SHIP_CAR), 30, 5, Bmp(missiles, MIS_STANDARD), 0},
        {4, Bmp(ship, SHIP_YELLOW), 24, 5, Bmp(missiles, MIS_STANDARD), 0},
        {5, Bmp(ship, SHIP_BIKESHIP), 24, 5, Bmp(missiles, MIS_STANDARD), 0},
        {6, Bmp(ship, SHIP_POLICE), 30, 4, Bmp(missiles, MIS_POLICE), 0},
        {7, Bmp(ship, SHIP_BLUE_UFO), 26, 5, Bmp(missiles, MIS_STANDARD), 0},
        {8, Bmp(ship, SHIP_BLACK), 26, 77, Bmp(missiles, MIS_STANDARD), 1},
        {9, Bmp(ship, SHIP_KILLER), 26, 4, Bmp(missiles, MIS_KILLER), 0},
        {10, Own, 24, 5, Bmp(missiles, MIS_STANDARD), 0},
        {11, Own, 24, 5, Bmp(missiles, MIS_STANDARD), 0},
        {-3, Own, 24, 5, Bmp(missiles, MIS_STANDARD), 0},
        {40, Own, 24, 5, Bmp(missiles, MIS_STANDARD), 0},
    };
    for (const Row &r : rows) {
        // The reset comes before the choices and the planted damage, so that neither is lost and
        // no row leans on the row before it.
        ResetGame();
        red_alus = r.index;
        green_alus = r.index;
        kaveri1[0].tuho = 77; // "Black" leaves the damage as it was
        kaveri2[0].tuho = 77;
        NewGame_setup();
        for (alus *u : {&ufo1, &ufo2}) {
            EXPECT_EQ(u->kuva, r.kuva) << "ship " << r.index;
            EXPECT_EQ(u->leveys, r.size) << "ship " << r.index;
            EXPECT_EQ(u->korkeus, r.size) << "ship " << r.index;
            EXPECT_EQ(u->MissKuva, r.miss) << "ship " << r.index;
            EXPECT_EQ(u->Special, r.special) << "ship " << r.index;
            EXPECT_EQ(u->nopeus, 2);
        }
        EXPECT_EQ(kaveri1[0].tuho, r.tuho) << "ship " << r.index;
        EXPECT_EQ(kaveri2[0].tuho, r.tuho) << "ship " << r.index;
    }
}

// There is no reset between these setups, because the carry-over is what is tested. Red's capacity
// goes 6 with Police, still 6 with Tank in both kinds of match, then 7 with Killer.
TEST_F(Setup, CapacityStaysUntilAnotherRowSetsIt)
{
    red_alus = 6; // Police
    green_alus = 0;
    NewGame_setup();
    EXPECT_EQ(Missiles1, 6);
    EXPECT_EQ(Missiles2, 5);
    red_alus = 2; // Tank sets no capacity
    NewGame_setup();
    EXPECT_EQ(Missiles1, 6);
    // red_alus is still 2 here, so the bot setup must keep the 6 as well.
    BotGame_setup(Chosen_skill());
    EXPECT_EQ(Missiles1, 6);
    red_alus = 9; // Killer
    green_alus = 6;
    NewGame_setup();
    EXPECT_EQ(Missiles1, 7);
    EXPECT_EQ(Missiles2, 6);
}

TEST_F(Setup, TwoPlayerStartsDependOnShipSize)
{
    // The expected starts keep the far edge of the ship fixed: rx is 770 minus Red's size and gy
    // is 570 minus Green's. For Tank against Blue_Ufo that gives 770 - 28 = 742 and 570 - 26 =
    // 544.
    struct {
        int red, green;
        int rx, gy;
    } cases[] = {
        {0, 0, 746, 546}, // 24 pixels
        {3, 3, 740, 540}, // Car, 30
        {2, 7, 742, 544}, // Tank 28, Blue_Ufo 26
    };
    for (const auto &c : cases) {
        red_alus = c.red;
        green_alus = c.green;
        NewGame_setup();
        EXPECT_EQ(Boot, 0);
        EXPECT_EQ(ufo1.x, c.rx);
        // The edel_ pair must match the start position, so that no position from the match before
        // remains in it.
        EXPECT_EQ(ufo1.edel_x, c.rx);
        EXPECT_EQ(ufo1.y, 30);
        EXPECT_EQ(ufo1.edel_y, 30);
        EXPECT_EQ(ufo1.suunta, 8);
        EXPECT_EQ(ufo2.x, 30);
        EXPECT_EQ(ufo2.edel_x, 30);
        EXPECT_EQ(ufo2.y, c.gy);
        EXPECT_EQ(ufo2.edel_y, c.gy);
        EXPECT_EQ(ufo2.suunta, 0);
    }
}

TEST_F(Setup, BotMatchIsAlwaysBlueUfoWithMadOnEmpty)
{
    // Each stream begins with a different cell, so the value that ends up in kehveli[0][0] names
    // the stream that was read. The second one, map01, begins with 1.
    MapStreams("3", "1", "4", "2"); // Empty told apart by its first cell
    arena_choice = 3;               // Metal chosen in the options
    red_alus = 3;                   // Car
    // Green's ship and voice start at values other than the expected 7 and 0, so the checks pass
    // only if setup overwrites them.
    green_alus = 9;
    green_voc = 2;
    red_voc = 1;
    BotGame_setup(Chosen_skill());
    EXPECT_EQ(Boot, 1);
    EXPECT_EQ(green_alus, 7);
    EXPECT_EQ(green_voc, 0);
    EXPECT_EQ(ufo2.kuva, Bmp(ship, SHIP_BLUE_UFO));
    EXPECT_EQ(ufo2.leveys, 26);
    EXPECT_EQ(ufo2.tuska1, Smp(sound02, 0));
    EXPECT_EQ(ufo2.tuska2, Smp(sound02, 1));
    EXPECT_EQ(ufo2.win, Smp(sound02, 2));
    // Red keeps the chosen voice: red_voc 1 gives samples 3 to 5, while Green is moved to voice 0
    // with samples 0 to 2.
    EXPECT_EQ(ufo1.tuska1, Smp(sound02, 3));
    EXPECT_EQ(ufo1.win, Smp(sound02, 5));
    EXPECT_EQ(ufo1.x, 740);
    // A Car also starts at x 740 in a two-player match, so it is y, 70 instead of 30, that tells
    // Red's two starts apart.
    EXPECT_EQ(ufo1.y, 70);
    EXPECT_EQ(ufo1.suunta, 8);
    EXPECT_EQ(ufo2.x, 50);
    EXPECT_EQ(ufo2.y, 500);
    EXPECT_EQ(ufo2.suunta, 0);
    EXPECT_EQ(ufo1.edel_x, 740);
    EXPECT_EQ(ufo2.edel_y, 500);
    // The Empty stream was read and closed, whatever the options say.
    EXPECT_EQ(kehveli[0][0], 1);
    // Both the stream's own pointer and MAP must be null after the close, so nothing can read
    // through a closed stream. A stream that was not used stays open.
    EXPECT_EQ(map01, nullptr);
    EXPECT_EQ(MAP, nullptr);
    EXPECT_NE(map03, nullptr);
}

// Each voice of the list and its three samples of sound02.dat, as the voice
// list shows them, with Red and Green on different voices at once.
TEST_F(Setup, VoiceTable)
{
    struct {
        const char *name;
        int tuska1, tuska2, win;
    } voices[] = {
        {"Mad", 0, 1, 2},
        {"Happy", 3, 4, 5},
        {"Odd", 6, 7, 8},
        {"Kid", 9, 10, 11},
    };
    int listed = 0;
    // A negative index asks the list callback for its length, which it stores in listed, instead
    // of a name.
    musicbox(-1, &listed);
    ASSERT_EQ(listed, 4);
    for (int v = 0; v < 4; v++) {
        // Red and Green never share a voice, since v and 3 - v cannot be equal for a whole number:
        // 0 pairs Mad with Kid, 1 pairs Happy with Odd. A mix-up of the two sides therefore fails.
        const auto &red_row = voices[v], &green_row = voices[3 - v];
        EXPECT_STREQ(musicbox(v, &listed), red_row.name);
        red_voc = v;
        green_voc = 3 - v;
        Mika_aani();
        EXPECT_EQ(ufo1.tuska1, Smp(sound02, red_row.tuska1)) << red_row.name;
        EXPECT_EQ(ufo1.tuska2, Smp(sound02, red_row.tuska2)) << red_row.name;
        EXPECT_EQ(ufo1.win, Smp(sound02, red_row.win)) << red_row.name;
        EXPECT_EQ(ufo2.tuska1, Smp(sound02, green_row.tuska1)) << green_row.name;
        EXPECT_EQ(ufo2.tuska2, Smp(sound02, green_row.tuska2)) << green_row.name;
        EXPECT_EQ(ufo2.win, Smp(sound02, green_row.win)) << green_row.name;
    }
}

TEST_F(Setup, MapChoiceTable)
{
    // The choices 4 and -1 lie outside the table and must select the same stream as choice 1.
    auto [a, b, c, d] = MapStreams();
    struct {
        int choice;
        FILE *stream;
    } cases[] = {{0, a}, {1, b}, {2, c}, {3, d}, {4, b}, {-1, b}};
    for (const auto &k : cases) {
        arena_choice = k.choice;
        Mika_Rata();
        EXPECT_EQ(MAP, k.stream) << k.choice;
    }
}

TEST_F(Setup, SetupLeavesCountersClockAndAgesAlone)
{
    // The planted numbers differ from one another, so a swapped or cleared counter shows up.
    laskuri = 11;
    laskuri2 = 12;
    laskuri3 = 13;
    laskuri4 = 14;
    kaantya = 15;
    kaantya2 = 16;
    minute = 1;
    seconds = 2;
    minisecond = 3;
    ufo1.SpecOn = 1;
    ufo1.CloakingTime = 17;
    ufo2.CloakingTime = 18;
    // The values follow the field order of the struct, so reordering its fields changes what is
    // planted. Here 5, 79 and 123 are suunta, angle and aika, which must survive.
    kaveri1[3] = {300, 310, 5, 79, 0, 0, 0, 1, 0, 123};
    laser2[14] = {400, 410, 7, 0, 1, 0, 0, 321};
    kaveri1[0].ammuttu = 4;
    laser1[0].ammuttu = 9;
    ufo1.voitot = 1;
    ufo2.voitot = 1;
    ufo2.Kuolema = Kuolla;
    ufo1.kesto = 50;
    red_alus = 8; // Black, cloaked when the last match ended
    NewGame_setup();
    EXPECT_EQ(laskuri, 11);
    EXPECT_EQ(laskuri2, 12);
    EXPECT_EQ(laskuri3, 13);
    EXPECT_EQ(laskuri4, 14);
    EXPECT_EQ(kaantya, 15);
    EXPECT_EQ(kaantya2, 16);
    EXPECT_EQ(minute, 1);
    EXPECT_EQ(seconds, 2);
    EXPECT_EQ(minisecond, 3);
    EXPECT_EQ(ufo1.SpecOn, 0);
    EXPECT_EQ(ufo1.kuva, Bmp(ship, SHIP_BLACK));
    // Setup ends the cloak through SpecOn and the picture, yet leaves CloakingTime as it was.
    EXPECT_EQ(ufo1.CloakingTime, 17);
    EXPECT_EQ(ufo2.CloakingTime, 18);
    // Every slot free and parked; ages, headings and angles kept.
    EXPECT_EQ(kaveri1[3].viuh, 0);
    EXPECT_EQ(kaveri1[3].x, -20);
    EXPECT_EQ(kaveri1[3].y, -20);
    EXPECT_EQ(kaveri1[3].aika, 123);
    EXPECT_EQ(kaveri1[3].suunta, 5);
    EXPECT_EQ(kaveri1[3].angle, 79);
    EXPECT_EQ(laser2[14].viuh, 0);
    EXPECT_EQ(laser2[14].x, -20);
    EXPECT_EQ(laser2[14].aika, 321);
    EXPECT_EQ(kaveri1[0].ammuttu, 0);
    EXPECT_EQ(laser1[0].ammuttu, 0);
    EXPECT_EQ(kaveri1[0].nopeus, 3);
    EXPECT_EQ(kaveri2[0].nopeus, 3);
    EXPECT_EQ(laser1[0].nopeus, 4);
    EXPECT_EQ(laser2[0].nopeus, 4);
    EXPECT_EQ(ufo1.voitot, 0);
    EXPECT_EQ(ufo2.voitot, 0);
    EXPECT_EQ(ufo2.Kuolema, EiKuolla);
    EXPECT_EQ(ufo1.kesto, 0);
    EXPECT_EQ(ufo1.pan, 128);
    EXPECT_EQ(ufo2.pitch, 1000);
}

// A match left with Escape while Green explodes and Red is cloaked: in the
// next match Red starts uncloaked, its first press cloaks, and Green's next
// explosion shows every picture over the whole 40 passes.
TEST_F(Setup, NoExplosionOrCloakGoesOnIntoTheNextMatch)
{
    struct Kind {
        const char *name;
        void (*setup)();
        bool (*pass)();
    };
    // The bot setup takes an argument, so a lambda wraps it; having no captures, it converts to
    // the plain function pointer that Kind holds.
    const Kind kinds[] = {{"two-player", NewGame_setup, NewGame_pass},
                          {"bot", [] { BotGame_setup(Chosen_skill()); }, BotGame_pass}};
    for (const Kind &k : kinds) {
        ResetGame();
        red_alus = 8; // Black
        k.setup();
        key[KEY_ENTER] = 1;
        for (int pass = 1; pass <= 20; pass++)
            ASSERT_TRUE(k.pass()) << k.name;
        key[KEY_ENTER] = 0;
        ASSERT_EQ(ufo1.SpecOn, 1) << k.name;
        // Two wins for Red start Green's explosion. deadtime2 then rises by one a pass, so 20
        // passes stop halfway through the 40.
        ufo1.voitot = 2;
        for (int pass = 1; pass <= 20; pass++)
            ASSERT_TRUE(k.pass()) << k.name;
        ASSERT_EQ(deadtime2, 20) << k.name;
        key[KEY_ESC] = 1;
        ASSERT_FALSE(k.pass()) << k.name;
        key[KEY_ESC] = 0;

        // No ResetGame here: the half-finished explosion and the cloak must still be in the
        // globals when setup runs.
        k.setup();
        EXPECT_EQ(deadtime1, 0) << k.name;
        EXPECT_EQ(deadtime2, 0) << k.name;
        EXPECT_EQ(ufo1.SpecOn, 0) << k.name;
        EXPECT_EQ(ufo2.SpecOn, 0) << k.name;
        EXPECT_EQ(ufo1.kuva, Bmp(ship, SHIP_BLACK)) << k.name;
        key[KEY_ENTER] = 1;
        ASSERT_TRUE(k.pass()) << k.name;
        key[KEY_ENTER] = 0;
        EXPECT_EQ(ufo1.SpecOn, 1) << k.name << ": the first press cloaks";
        EXPECT_EQ(ufo1.kuva, Cloaking) << k.name;

        ufo1.voitot = 2;
        // Starts at 1 to count the final pass, which returns false and so never enters the loop
        // body: 39 true passes and the last one make 40.
        int passes = 1;
        std::vector<BITMAP *> pictures;
        while (k.pass()) {
            // A picture is recorded only when it changes, so one shown for several passes counts
            // once.
            if (pictures.empty() || pictures.back() != ufo2.kuva)
                pictures.push_back(ufo2.kuva);
            // The limit ends the test if the match never finishes.
            ASSERT_LT(++passes, 60) << k.name;
        }
        EXPECT_EQ(passes, 40) << k.name;
        std::vector<BITMAP *> want;
        // The last picture is left out because it is set in the pass that returns false, after the
        // final recording; it is checked separately below.
        for (int p = SHIP_BOOM_FIRST; p < SHIP_BOOM_LAST; p++)
            want.push_back(Bmp(ship, p));
        // The first recorded picture is skipped because it comes before the explosion pictures.
        EXPECT_EQ(std::vector<BITMAP *>(pictures.begin() + 1, pictures.end()), want) << k.name;
        EXPECT_EQ(ufo2.kuva, Bmp(ship, SHIP_BOOM_LAST)) << k.name;
    }
}

} // namespace
