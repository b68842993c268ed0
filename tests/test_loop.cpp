// The frame loops: how a match ends, what a pass counts, the pause and the
// result screen.
#include "tests/fixture.h"

#include <cstring>
#include <string>

#include "match/clock.h"
#include "match/loop.h"
#include "match/setup.h"
#include "match/state.h"
#include "shell/dialogs.h"
#include "sys/dialog.h"
#include "sys/pace.h"
#include "base/resources.h"
#include "tests/pixels.h"

namespace {

class Loop : public GameTest {};

// Does bmp show text in colour c at (x, y) as the library itself would draw it?
bool shows_text(BITMAP *bmp, const std::string &text, int x, int y, int c)
{
    int w = text_length(font, text.c_str()), h = text_height(font);
    BITMAP *want = create_bitmap(w, h);
    clear_to_color(want, c == 0 ? 1 : 0);
    textout_ex(want, font, text.c_str(), 0, 0, c, -1);
    bool ok = true;
    for (int j = 0; j < h && ok; j++)
        for (int i = 0; i < w && ok; i++)
            if ((getpixel(want, i, j) == c) != (getpixel(bmp, x + i, y + j) == c))
                ok = false;
    destroy_bitmap(want);
    return ok;
}

TEST_F(Loop, EscapeBeforeThePassEndsTheMatchAtOnce)
{
    key[KEY_ESC] = 1;
    clear_to_color(screen, 7);
    EXPECT_FALSE(NewGame_pass());
    EXPECT_FALSE(BotGame_pass());
    EXPECT_EQ(kaantya, 0);
    EXPECT_EQ(laskuri, 0);
    EXPECT_EQ(minisecond, 0);
    EXPECT_EQ(getpixel(screen, 400, 300), 7);
}

TEST_F(Loop, TwoPlayerPassCountsBothSidesBotPassOnlyRed)
{
    EXPECT_TRUE(NewGame_pass());
    for (int v :
         {kaantya, kaantya2, laskuri, laskuri2, laskuri3, laskuri4, ufo1.CloakingTime, ufo2.CloakingTime})
        EXPECT_EQ(v, 1);
    EXPECT_EQ(minisecond, 1);
    Boot = 1;
    EXPECT_TRUE(BotGame_pass());
    for (int v : {kaantya, laskuri, laskuri3, ufo1.CloakingTime})
        EXPECT_EQ(v, 2);
    for (int v : {kaantya2, laskuri2, laskuri4, ufo2.CloakingTime})
        EXPECT_EQ(v, 1);
    EXPECT_EQ(minisecond, 2);
}

TEST_F(Loop, PassShowsBackgroundOnScreen)
{
    clear_to_color(The_map, 33);
    EXPECT_TRUE(NewGame_pass());
    EXPECT_TRUE(SamePixels(screen, buf));
    EXPECT_EQ(getpixel(screen, 799, 599), 33);
}

TEST_F(Loop, PassInWhichAShipIsDeadIsNotShown)
{
    for (int side = 0; side < 2; side++) {
        ResetGame();
        clear_to_color(The_map, 33);
        clear_to_color(screen, 7);
        (side == 0 ? ufo1 : ufo2).Kuolema = Kuollut;
        EXPECT_FALSE(NewGame_pass());
        EXPECT_EQ(minisecond, 1) << "the whole pass ran";
        EXPECT_EQ(getpixel(buf, 400, 300), 33);
        EXPECT_EQ(getpixel(screen, 400, 300), 7) << "but was not shown";
        Boot = 1;
        EXPECT_FALSE(BotGame_pass());
    }
}

TEST_F(Loop, PauseWaitsForPShowingThePausePicture)
{
    clear_to_color(The_map, 33);
    key[KEY_P] = 1;
    // P is let go during the first rest and pressed again after three frames.
    Sys_rest_hook = [](unsigned ms) {
        rests.push_back(ms);
        key[KEY_P] = 0;
    };
    int waits = 0, counted_during_pause = -1;
    on_wait = [&] {
        if (++waits == 3) {
            key[KEY_P] = 1;
            counted_during_pause = laskuri;
        }
    };
    EXPECT_TRUE(NewGame_pass());
    EXPECT_EQ(waits, 3);
    EXPECT_EQ(counted_during_pause, 1);
    EXPECT_EQ(rests, (std::vector<unsigned>{250, 250}));
    BITMAP *pause = Bmp(data, PIC_PAUSE);
    EXPECT_EQ(getpixel(screen, 358, 300), FakeColour(data, PIC_PAUSE));
    EXPECT_EQ(getpixel(screen, 358 + pause->w - 1, 300 + pause->h - 1), FakeColour(data, PIC_PAUSE));
    EXPECT_EQ(getpixel(screen, 357, 300), 33);
    EXPECT_EQ(getpixel(screen, 358, 299), 33);
    EXPECT_EQ(minisecond, 1);
}

TEST_F(Loop, HeldPEndsThePauseAsItStarts)
{
    key[KEY_P] = 1;
    int waits = 0;
    on_wait = [&] { waits++; };
    EXPECT_TRUE(NewGame_pass());
    EXPECT_TRUE(NewGame_pass());
    EXPECT_EQ(waits, 0);
    EXPECT_EQ(rests.size(), 4u);
    EXPECT_EQ(minisecond, 2);
}

TEST_F(Loop, ResultScreenShowsNamesAndWinsUntilSpace)
{
    strcpy(The_Red_name, "Aino");
    strcpy(The_Green_name, "Veikko");
    ufo1.voitot = 1;
    ufo2.voitot = 2;
    simulate_keypress('x');
    int waits = 0;
    bool buffer_emptied = false;
    on_wait = [&] {
        buffer_emptied = !keypressed();
        if (++waits == 2)
            key[KEY_SPACE] = 1;
    };
    WhoWinner();
    EXPECT_EQ(waits, 2);
    EXPECT_TRUE(buffer_emptied);
    EXPECT_TRUE(SamePixels(screen, matsi));
    EXPECT_EQ(getpixel(matsi, 0, 0), 0);
    EXPECT_EQ(getpixel(matsi, 200, 100), FakeColour(data, PIC_RESULT));
    EXPECT_EQ(getpixel(matsi, 599, 499), FakeColour(data, PIC_RESULT));
    EXPECT_EQ(getpixel(matsi, 600, 500), 0);
    EXPECT_TRUE(shows_text(matsi, "Name: Aino", 240, 180, 0));
    EXPECT_TRUE(shows_text(matsi, "Wins: 1", 240, 188, 0));
    EXPECT_TRUE(shows_text(matsi, "Name: Veikko", 240, 220, 0));
    EXPECT_TRUE(shows_text(matsi, "Wins: 2", 240, 228, 0));
    EXPECT_FALSE(shows_text(matsi, "Wins: 0", 240, 228, 0));
}

TEST_F(Loop, LongestNameFitsTheResultScreen)
{
    memset(The_Red_name, 'W', 31);
    The_Red_name[31] = 0;
    key[KEY_SPACE] = 1;
    WhoWinner();
    EXPECT_TRUE(shows_text(matsi, "Name: " + std::string(31, 'W'), 240, 180, 0));
    EXPECT_EQ(getpixel(screen, 300, 300), 0) << "Space already down: nothing shown";
}

TEST_F(Loop, EscapeMatchGoesToResultScreenAndChoosesTheMapAgain)
{
    auto [cave, empty, nice, metal] = MapStreams();
    arena_choice = 2;
    int passes = 0;
    on_wait = [&] {
        // Escape after five passes, Space on the result screen.
        if (key[KEY_ESC]) {
            key[KEY_SPACE] = 1;
        } else if (++passes == 5) {
            key[KEY_ESC] = 1;
            arena_choice = 3; // Metal chosen during the match, as with F6
        }
    };
    NewGame();
    EXPECT_EQ(minisecond, 4);
    EXPECT_EQ(map02, nullptr) << "Nice was read and closed";
    EXPECT_EQ(MAP, metal) << "the next match's map is chosen again";
    EXPECT_TRUE(shows_text(matsi, "Wins: 0", 240, 188, 0));
}

struct Kind {
    const char *name;
    void (*setup)();
    bool (*pass)();
    int (*match)();
};
// The setup and the match as the menu starts them: the shell's setup dialog first.
const Kind kinds[] = {{"two-player",
                       [] {
                           NewGame_dialog();
                           NewGame_setup();
                       },
                       NewGame_pass,
                       [] {
                           NewGame_dialog();
                           return NewGame();
                       }},
                      {"bot",
                       [] {
                           BotGame_dialog();
                           BotGame_setup(Chosen_skill());
                       },
                       BotGame_pass,
                       [] {
                           BotGame_dialog();
                           return BotGame(Chosen_skill());
                       }}};

int missiles_flying()
{
    int n = 0;
    for (const missile &m : kaveri1)
        n += m.viuh;
    return n;
}

// Enter confirms the setup and is Red's missile key: the match starts only
// once it is up, so Red fires nothing it did not mean to.
TEST_F(Loop, EnterThatConfirmedTheSetupFiresNoMissile)
{
    for (const Kind &k : kinds) {
        ResetGame();
        laskuri = 1000; // Red's missile is ready
        Sys_alert_hook = [](const char *, const char *, const char *, const char *, const char *, int, int) {
            key[KEY_ENTER] = 1;
            return 1;
        };
        int waits = 0;
        on_wait = [&] {
            if (++waits == 15) // a 150 ms press
                key[KEY_ENTER] = 0;
        };
        k.setup();
        EXPECT_EQ(waits, 15) << k.name << ": the setup waits at the pace for Enter to be up";
        ASSERT_TRUE(k.pass()) << k.name;
        EXPECT_EQ(kaveri1[0].ammuttu, 0) << k.name;
        EXPECT_EQ(missiles_flying(), 0) << k.name;
        EXPECT_TRUE(sounds.empty()) << k.name;
    }
}

// Escape closing F6's dialog, tapped as a player taps it, leaves the match
// going; pressed again, it ends the match. Red's Enter, held since before F6,
// is not waited for.
TEST_F(Loop, EscapeThatClosedTheOptionsLeavesTheMatchGoing)
{
    for (const Kind &k : kinds) {
        for (int tap : {10, 15}) {
            ResetGame();
            Sys_dialog_hook = [](DIALOG *d, int) {
                EXPECT_EQ(d, the_options);
                key[KEY_F6] = 0;
                key[KEY_ESC] = 1;
                return -1;
            };
            int waits = 0;
            on_wait = [&] {
                if (++waits == tap)
                    key[KEY_ESC] = 0;
            };
            key[KEY_ENTER] = 1;
            key[KEY_F6] = 1;
            ASSERT_TRUE(k.pass()) << k.name;
            EXPECT_EQ(waits, tap) << k.name;
            for (int pass = 0; pass < 5; pass++)
                ASSERT_TRUE(k.pass()) << k.name << ": the match goes on";
            key[KEY_ESC] = 1;
            EXPECT_FALSE(k.pass()) << k.name << ": Escape again ends it";
        }
    }
}

// Escape closing the confirmation is the way back to the menu: the match ends
// before its first pass, whether Escape is still down or already up when the
// alert returns.
bool escape_held_at_close;
TEST_F(Loop, EscapeThatClosedTheConfirmationEndsTheMatchBeforeItsFirstPass)
{
    for (const Kind &k : kinds) {
        for (bool held : {true, false}) {
            ResetGame();
            ufo1.voitot = 1; // left from the last match
            escape_held_at_close = held;
            Sys_alert_hook = [](const char *, const char *, const char *, const char *, const char *, int,
                                int) {
                key[KEY_ESC] = escape_held_at_close;
                return 2;
            };
            int waits = 0;
            on_wait = [&] {
                if (key[KEY_ESC] && ++waits == 12)
                    key[KEY_ESC] = 0;
                else if (!key[KEY_ESC])
                    key[KEY_SPACE] = 1; // leaves the result screen
            };
            k.match();
            EXPECT_EQ(kaantya, 0) << k.name << ": no pass ran";
            EXPECT_EQ(minisecond, 0) << k.name;
            EXPECT_TRUE(shows_text(matsi, "Wins: 0", 240, 188, 0)) << k.name;
            EXPECT_TRUE(shows_text(matsi, "Wins: 0", 240, 228, 0)) << k.name;
        }
    }
}

} // namespace
