// Frames sent to the screen row by row show exactly what a whole copy would.
#include "tests/fixture.h"


#include "sys/screen.h"
#include "base/resources.h"
#include "tests/pixels.h"

namespace {

class ShowFrames : public GameTest {};

::testing::AssertionResult screen_shows(BITMAP *frame)
{
    return SamePixels(screen, frame);
}

TEST_F(ShowFrames, ScreenAlwaysShowsTheWholeFrame)
{
    srand(7);
    clear_to_color(buf, 3);
    Sys_Show(buf);
    EXPECT_TRUE(screen_shows(buf));
    for (int i = 0; i < 50; i++) {
        // A few spots change, at the edges too.
        for (int k = 0; k < 5; k++)
            putpixel(buf, rand() % 800, rand() % 600, rand() % 256);
        putpixel(buf, 799, 599, i);
        putpixel(buf, 0, 0, 255 - i);
        Sys_Show(buf);
        ASSERT_TRUE(screen_shows(buf)) << "frame " << i;
    }
    // Another frame in between, then back.
    clear_to_color(matsi, 9);
    Sys_Show(matsi);
    EXPECT_TRUE(screen_shows(matsi));
    Sys_Show(buf);
    EXPECT_TRUE(screen_shows(buf));
}

TEST_F(ShowFrames, DrawingElsewhereOnTheScreenIsMadeGoodAfterScreenChanged)
{
    clear_to_color(buf, 3);
    Sys_Show(buf);
    rectfill(screen, 100, 100, 300, 200, 44); // as a dialog would
    Sys_Show(buf);
    EXPECT_FALSE(screen_shows(buf)) << "unchanged rows are not sent again";
    Sys_Screen_changed();
    Sys_Show(buf);
    EXPECT_TRUE(screen_shows(buf));
}

} // namespace
