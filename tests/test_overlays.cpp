// The match overlays: what the help, info box, clock and status line put into
// the back buffer, the leader rule, and when F1, F3, F4 and F5 take effect.
#include "tests/fixture.h"

#include <cstring>
#include <string>
#include <vector>

#include "hud/overlays.h"
#include "match/clock.h"
#include "match/loop.h"
#include "match/state.h"
#include "shell/dialogs.h"
#include "shell/options.h"
#include "sys/pace.h"
#include "base/resources.h"
#include "tests/pixels.h"

namespace {

// The arena colour behind the overlays; not 0, so a filled text background shows.
constexpr int BACK = 7;

// One expected piece of text: its string, the screen pixel of its upper left corner and its
// palette colour.
struct Line {
    std::string text;
    int x, y, colour;
};

// The rectangle [x0, x1) x [y0, y1) of buf against base with the lines drawn
// over it by the library itself (8 x 8 font, transparent background).
::testing::AssertionResult BufShows(BITMAP *base, const std::vector<Line> &lines, int x0 = 0, int y0 = 0,
                                    int x1 = 800, int y1 = 600)
{
    // The expected picture is a whole screen even when only a part is compared, so the lines and
    // the rectangle both use plain screen coordinates.
    BITMAP *want = create_bitmap(800, 600);
    blit(base, want, 0, 0, 0, 0, 800, 600);
    // Lines are drawn in list order with no background, so where two overlap the pixels of both
    // remain and the later colour wins where they meet.
    for (const Line &l : lines)
        textout_ex(want, font, l.text.c_str(), l.x, l.y, l.colour, -1);
    ::testing::AssertionResult same = SamePixels(buf, want, x0, y0, x1, y1);
    destroy_bitmap(want);
    return same;
}

// Compares the back buffer with a flat picture plus the expected lines. Shows looks at the whole
// screen, so a stray pixel from an overlay that should be off fails a test as surely as a missing
// line.
class Overlays : public GameTest {
protected:
    // Owned by the fixture: made in SetUp, freed in TearDown, and only read by the tests, as it is
    // the base of each comparison.
    BITMAP *arena = nullptr;

    void SetUp() override
    {
        GameTest::SetUp();
        arena = create_bitmap(800, 600);
        clear_to_color(arena, BACK);
        Fresh();
    }
    void TearDown() override
    {
        destroy_bitmap(arena);
        GameTest::TearDown();
    }
    // A new frame: the arena behind whatever the overlays draw next.
    void Fresh() { blit(arena, buf, 0, 0, 0, 0, 800, 600); }
    ::testing::AssertionResult Shows(const std::vector<Line> &lines) { return BufShows(arena, lines); }
};

// Two blocks of six lines, 8 pixels apart within a block. Red's run from y 130 to 170 and Green's
// start at 180, leaving 2 pixels more than the usual step between the blocks.
const std::vector<Line> help = {
    {"Red Player", 0, 130, 192},         {"Up = UpArrow", 0, 138, 192}, {"Left = LeftArrow", 0, 146, 192},
    {"Right = RightArrow", 0, 154, 192}, {"Phaser = L", 0, 162, 192},   {"Missile = Enter", 0, 170, 192},
    {"Green Player", 0, 180, 92},        {"Up = W", 0, 188, 92},        {"Left = A", 0, 196, 92},
    {"Right = D", 0, 204, 92},           {"Phaser = Q", 0, 212, 92},    {"Missile = Tab", 0, 220, 92},
};

// The points belong to the second and third texts. At 8 pixels a character "Time: 7" covers x 280
// to 335 and clears the seconds at 340, while "Time: 12" reaches 343 and overlaps them.
std::vector<Line> ClockLines(const std::string &m, const std::string &s, const std::string &ms)
{
    return {{"Time: " + m, 280, 0, 92}, {"." + s, 340, 0, 92}, {"." + ms, 360, 0, 92}};
}

TEST_F(Overlays, HelpShowsTheTwelveKeyLinesOnlyWhenOn)
{
    Nayta_F1();
    EXPECT_TRUE(Shows({})) << "help drawn while F1nappi is 0";
    F1nappi = 1;
    Nayta_F1();
    EXPECT_TRUE(Shows(help));
    // Without F1 down neither call may pause the game.
    EXPECT_TRUE(rests.empty());
}

TEST_F(Overlays, InfoBoxCountsMissilesAgainstEachSidesCapacity)
{
    // The capacities are set apart from the missiles fired, so each case checks which side's
    // capacity lands in which box. The two labels differ, "Missiles" for Red and "Missile" for
    // Green, and are therefore written out in full. A 31-letter name makes a line of 37
    // characters, 296 pixels: from x 650 it passes the edge at 800, from x 0 it does not.
    struct {
        const char *red_name, *green_name;
        int capacity1, capacity2;
        const char *red_missiles, *green_missiles;
    } cases[] = {
        {"Kimi", "Mika", 5, 5, "Missiles: 3/5", "Missile: 2/5"},
        // Red on Killer, Green on Police.
        {"Kimi", "Mika", 7, 6, "Missiles: 3/7", "Missile: 2/6"},
        // The longest names: Red's is cut at the screen edge, Green's fits.
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ01234", "abcdefghijklmnopqrstuvwxyz56789", 5, 7, "Missiles: 3/5",
         "Missile: 2/7"},
    };
    // The two sides get different values throughout, so a box that read the other side's variable
    // would show.
    info_box = 1;
    ufo1.kesto = 42;
    ufo2.kesto = 105;
    laskuri = 1234;
    laskuri2 = 0;
    kaveri1[0].ammuttu = 3;
    kaveri2[0].ammuttu = 2;
    ufo1.voitot = 1;
    ufo2.voitot = 0;
    for (const auto &c : cases) {
        strcpy(The_Red_name, c.red_name);
        strcpy(The_Green_name, c.green_name);
        Missiles1 = c.capacity1;
        Missiles2 = c.capacity2;
        // The text has no background, so without a new frame the previous case's letters would
        // show through this one's.
        Fresh();
        Info();
        EXPECT_TRUE(Shows({
            {std::string("Name: ") + c.red_name, 650, 0, 192},
            {"Pain: 42", 650, 8, 192},
            {"Charging: 1234", 650, 16, 192},
            {c.red_missiles, 650, 24, 192},
            {"Wins: 1", 650, 32, 192},
            {std::string("Name: ") + c.green_name, 0, 0, 92},
            {"Pain: 105", 0, 8, 92},
            {"Charging: 0", 0, 16, 92},
            {c.green_missiles, 0, 24, 92},
            {"Wins: 0", 0, 32, 92},
        })) << c.red_missiles
            << " / " << c.green_missiles;
    }
}

TEST_F(Overlays, ClockDrawsItsThreeNumbersAtFixedPlaces)
{
    // Numbers are not padded with zeros: 7, 5 and 9 read "Time: 7", ".5" and ".9".
    struct {
        int m, s, ms;
        const char *tm, *ts, *tms;
    } cases[] = {
        {0, 0, 0, "0", "0", "0"},
        {7, 5, 9, "7", "5", "9"},
        // Two-digit values run into the next number; nothing moves them apart.
        {12, 34, 56, "12", "34", "56"},
    };
    kello = 1;
    for (const auto &c : cases) {
        minute = c.m;
        seconds = c.s;
        minisecond = c.ms;
        Fresh();
        Info();
        EXPECT_TRUE(Shows(ClockLines(c.tm, c.ts, c.tms))) << c.m << ":" << c.s << "." << c.ms;
    }
}

TEST_F(Overlays, InfoBoxAndClockTogether)
{
    info_box = kello = 1;
    minute = 3;
    seconds = 4;
    minisecond = 5;
    Info();
    std::vector<Line> want = {
        {"Name: RedPlayer", 650, 0, 192},
        {"Pain: 0", 650, 8, 192},
        {"Charging: 0", 650, 16, 192},
        {"Missiles: 0/5", 650, 24, 192},
        {"Wins: 0", 650, 32, 192},
        {"Name: GreenPlayer", 0, 0, 92},
        {"Pain: 0", 0, 8, 92},
        {"Charging: 0", 0, 16, 92},
        {"Missile: 0/5", 0, 24, 92},
        {"Wins: 0", 0, 32, 92},
    };
    // The clock starts at x 280, between Green's box on the left and Red's at 650, so the order of
    // the lines does not matter here.
    for (const Line &l : ClockLines("3", "4", "5"))
        want.push_back(l);
    EXPECT_TRUE(Shows(want));
}

TEST_F(Overlays, StatusLineNamesTheLeaderAndTheSettings)
{
    // The leader is 0 for nobody, 1 for Red and 2 for Green. With equal wins the side with less
    // pain leads: 30 against 50 gives Red. One win against none gives Red even at pain 90 against
    // 0. Collision is tried as 0 and 2, where 2 must read as on.
    struct {
        int wins1, wins2, pain1, pain2, collision, bot;
        int leader;
        Line winner;
        const char *collision_text, *bot_text;
    } cases[] = {
        {0, 0, 0, 0, 0, 0, 0, {"Winner: Nobody", 0, 60, 255}, "Colision: Off", "Bot: Off"},
        {1, 1, 20, 20, 2, 1, 0, {"Winner: Nobody", 0, 60, 255}, "Colision: On", "Bot: On"},
        {0, 0, 30, 50, 2, 0, 1, {"Winner: Red   ", 0, 60, 192}, "Colision: On", "Bot: Off"},
        {0, 0, 50, 30, 0, 1, 2, {"Winner: Green ", 0, 60, 92}, "Colision: Off", "Bot: On"},
        // Wins count before pain.
        {1, 0, 90, 0, 0, 0, 1, {"Winner: Red   ", 0, 60, 192}, "Colision: Off", "Bot: Off"},
        {0, 1, 0, 90, 0, 0, 2, {"Winner: Green ", 0, 60, 92}, "Colision: Off", "Bot: Off"},
    };
    for (const auto &c : cases) {
        ufo1.voitot = c.wins1;
        ufo2.voitot = c.wins2;
        ufo1.kesto = c.pain1;
        ufo2.kesto = c.pain2;
        tormays = c.collision;
        Boot = c.bot;
        // The leader is worked out whether or not the line is shown.
        tiedot = 0;
        // No case expects -1, so a call that left the leader alone would fail. It is set again
        // before the second call for the same reason.
        johdolla = -1;
        Fresh();
        Tilanne();
        EXPECT_EQ(johdolla, c.leader) << c.winner.text;
        EXPECT_TRUE(Shows({})) << "status drawn while hidden";
        tiedot = 1;
        johdolla = -1;
        Fresh();
        Tilanne();
        EXPECT_EQ(johdolla, c.leader) << c.winner.text;
        EXPECT_TRUE(Shows({c.winner, {c.collision_text, 0, 68, 255}, {c.bot_text, 0, 76, 255}}))
            << c.winner.text;
    }
}

// What a hotkey's flag held while the game paused for it.
int *watched_flag = nullptr;
// Gets one entry for each pause and outlives a test, so a test clears it before use.
std::vector<int> flag_during_rest;
// Takes the place of the rest hook, so it must also record the pause in rests. Set watched_flag
// before installing it, as it is read at each pause.
void watch_rest(unsigned ms)
{
    rests.push_back(ms);
    flag_during_rest.push_back(*watched_flag);
}

// F1 is handled after the drawing: the first pass draws with the flag at 0, pauses 250 ms and then
// sets it, so the help appears one pass later.
TEST_F(Overlays, HelpKeyShowsFromTheNextPass)
{
    watched_flag = &F1nappi;
    flag_during_rest.clear();
    Sys_rest_hook = watch_rest;
    key[KEY_F1] = 1;
    Nayta_F1();
    EXPECT_TRUE(Shows({})) << "help drawn in the pass that pressed F1";
    EXPECT_EQ(F1nappi, 1);
    EXPECT_EQ(rests, std::vector<unsigned>{250});
    EXPECT_EQ(flag_during_rest, std::vector<int>{0}) << "F1 pauses before it toggles";
    // Left down, the key would toggle the help off again and add a second pause.
    key[KEY_F1] = 0;
    Fresh();
    Nayta_F1();
    EXPECT_TRUE(Shows(help));
    EXPECT_EQ(rests.size(), 1u);
}

TEST_F(Overlays, InfoAndStatusKeysActInTheSamePass)
{
    // The last field is the flag's value during the pause. F3 toggles first and then pauses,
    // giving 1; F4 and F5 pause first, giving 0. All three draw after the toggle.
    struct {
        const char *name;
        int scan;
        int *flag;
        void (*pass)();
        std::vector<Line> shown;
        int flag_during_rest;
    } cases[] = {
        {"F3",
         KEY_F3,
         &info_box,
         Info,
         {{"Name: RedPlayer", 650, 0, 192},
          {"Pain: 0", 650, 8, 192},
          {"Charging: 0", 650, 16, 192},
          {"Missiles: 0/5", 650, 24, 192},
          {"Wins: 0", 650, 32, 192},
          {"Name: GreenPlayer", 0, 0, 92},
          {"Pain: 0", 0, 8, 92},
          {"Charging: 0", 0, 16, 92},
          {"Missile: 0/5", 0, 24, 92},
          {"Wins: 0", 0, 32, 92}},
         1},
        {"F4", KEY_F4, &kello, Info, ClockLines("0", "0", "0"), 0},
        {"F5",
         KEY_F5,
         &tiedot,
         Tilanne,
         {{"Winner: Nobody", 0, 60, 255}, {"Colision: Off", 0, 68, 255}, {"Bot: Off", 0, 76, 255}},
         0},
    };
    Sys_rest_hook = watch_rest;
    for (const auto &c : cases) {
        *c.flag = 0;
        watched_flag = c.flag;
        flag_during_rest.clear();
        rests.clear();
        key[c.scan] = 1;
        Fresh();
        c.pass();
        // F3 and F4 go through the same function, so a key left down would act in the next case
        // too.
        key[c.scan] = 0;
        EXPECT_EQ(*c.flag, 1) << c.name;
        EXPECT_TRUE(Shows(c.shown)) << c.name << " did not show in the pass that pressed it";
        EXPECT_EQ(rests, std::vector<unsigned>{250}) << c.name;
        EXPECT_EQ(flag_during_rest, std::vector<int>{c.flag_during_rest})
            << c.name << ": order of pause and toggle";
        *c.flag = 0;
    }
}

// Nothing waits for the key to be let go: each pass that finds F5 down flips the flag, slowed only
// by the pause of 250 ms, 750 in three passes.
TEST_F(Overlays, HoldingF5ThreePassesFlipsEveryPass)
{
    key[KEY_F5] = 1;
    const int want_flag[] = {1, 0, 1};
    for (int pass = 0; pass < 3; pass++) {
        Fresh();
        Tilanne();
        EXPECT_EQ(tiedot, want_flag[pass]) << "pass " << pass + 1;
        if (want_flag[pass])
            EXPECT_TRUE(Shows(
                {{"Winner: Nobody", 0, 60, 255}, {"Colision: Off", 0, 68, 255}, {"Bot: Off", 0, 76, 255}}))
                << "pass " << pass + 1;
        else
            EXPECT_TRUE(Shows({})) << "pass " << pass + 1;
    }
    unsigned paused = 0;
    for (unsigned ms : rests)
        paused += ms;
    EXPECT_EQ(rests.size(), 3u);
    EXPECT_EQ(paused, 750u);
}

TEST_F(Overlays, BotMatchDrawsNoInfoBoxNorClock)
{
    StartBot();
    // Puts the flat arena in as the map, so the frame the pass draws can be compared with it.
    blit(arena, The_map, 0, 0, 0, 0, 800, 600);
    info_box = kello = tiedot = 1;
    // With both flags on and both keys down, a pass that handled these overlays would draw them,
    // clear the flags or pause; the checks below look for each.
    key[KEY_F3] = key[KEY_F4] = 1;
    ASSERT_TRUE(BotGame_pass());
    // The top rows hold only the info box and the clock; the ships are below them.
    EXPECT_TRUE(BufShows(arena, {}, 0, 0, 800, 40)) << "info box or clock drawn in a bot match";
    // Only the corner around the status line is compared, since the ships are drawn elsewhere. The
    // longest line, 14 characters, ends at x 112, well inside 200.
    EXPECT_TRUE(BufShows(
        arena, {{"Winner: Nobody", 0, 60, 255}, {"Colision: Off", 0, 68, 255}, {"Bot: On", 0, 76, 255}}, 0,
        40, 200, 130));
    EXPECT_EQ(info_box, 1) << "F3 toggled in a bot match";
    EXPECT_EQ(kello, 1) << "F4 toggled in a bot match";
    EXPECT_TRUE(rests.empty());
}

} // namespace
