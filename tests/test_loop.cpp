// The frame loops: how a match ends, what a pass counts, the pause and the
// result screen.
#include "tests/fixture.h"

#include <cstring>
#include <string>

#include "match/clock.h"
#include "match/loop.h"
#include "match/state.h"
#include "shell/dialogs.h"
#include "sys/pace.h"
#include "shell/resources.h"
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
    for (int v : {kaantya, kaantya2, laskuri, laskuri2, laskuri3, laskuri4, ufo1.CloakingTime, ufo2.CloakingTime})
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
    the_options[13].d1 = 2;
    int passes = 0;
    on_wait = [&] {
        // Escape after five passes, Space on the result screen.
        if (key[KEY_ESC]) {
            key[KEY_SPACE] = 1;
        } else if (++passes == 5) {
            key[KEY_ESC] = 1;
            the_options[13].d1 = 3; // Metal chosen during the match, as with F6
        }
    };
    NewGame();
    EXPECT_EQ(minisecond, 4);
    EXPECT_EQ(map02, nullptr) << "Nice was read and closed";
    EXPECT_EQ(MAP, metal) << "the next match's map is chosen again";
    EXPECT_TRUE(shows_text(matsi, "Wins: 0", 240, 188, 0));
}

} // namespace
