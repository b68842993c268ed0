// The enlarged picture: the screen planned for each mode and scale, frames
// shown as exact enlargements (also when only a few rows change), and the
// pointer mapped back to frame pixels.
#include "tests/fixture.h"

#include <cstring>

#include "shell/menu.h"
#include "base/resources.h"
#include "sys/display.h"
#include "sys/renderer.h"
#include "sys/screen.h"

namespace {

struct Plan {
    bool fullscreen;
    int screen_w, screen_h, x, y, w, h, lowered;
};

bool operator==(const Plan &a, const Plan &b)
{
    return a.fullscreen == b.fullscreen && a.screen_w == b.screen_w && a.screen_h == b.screen_h &&
           a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h && a.lowered == b.lowered;
}

std::ostream &operator<<(std::ostream &o, const Plan &p)
{
    return o << (p.fullscreen ? "full screen " : "window ") << p.screen_w << "x" << p.screen_h << ", frame "
             << p.w << "x" << p.h << " at (" << p.x << ", " << p.y << "), lowered from " << p.lowered;
}

Plan planned(int mode, int scale, int desk_w, int desk_h)
{
    Sys_desktop_w = desk_w;
    Sys_desktop_h = desk_h;
    Sys_Display_plan(mode, scale);
    return {Sys_fullscreen, Sys_screen_w, Sys_screen_h, Sys_frame_x,
            Sys_frame_y,    Sys_frame_w,  Sys_frame_h,  Sys_scale_lowered};
}

// Back to the plan of an unknown desktop: 800 x 600 at x1, and a memory
// screen of that size.
void plain_screen()
{
    planned(SYS_MODE_AUTO, SYS_SCALE_DEFAULT, 0, 0);
    if (screen->w != 800 || screen->h != 600) {
        destroy_bitmap(screen);
        screen = create_bitmap(800, 600);
    }
    clear_to_color(screen, 0);
    Sys_Screen_changed();
}

TEST(DisplayPlan, EachModeAndScale)
{
    const bool WIN = false, FULL = true;
    struct Case {
        int mode, scale, desk_w, desk_h;
        Plan plan;
    } const cases[] = {
        // Nothing chosen: the whole desktop at the largest whole scale; the
        // designed 800 x 600 on a desktop of that size or an unknown one.
        {SYS_MODE_AUTO, SYS_SCALE_DEFAULT, 2560, 1440, {FULL, 2560, 1440, 480, 120, 1600, 1200, 0}},
        {SYS_MODE_AUTO, SYS_SCALE_DEFAULT, 800, 600, {FULL, 800, 600, 0, 0, 800, 600, 0}},
        {SYS_MODE_AUTO, SYS_SCALE_DEFAULT, 1024, 768, {FULL, 1024, 768, 112, 84, 800, 600, 0}},
        {SYS_MODE_AUTO, SYS_SCALE_DEFAULT, 0, 0, {FULL, 800, 600, 0, 0, 800, 600, 0}},
        {SYS_MODE_AUTO, 1, 2560, 1440, {FULL, 2560, 1440, 880, 420, 800, 600, 0}},
        // A scale too large for the desktop: the largest that fits, noted.
        {SYS_MODE_AUTO, 2, 1366, 768, {FULL, 1366, 768, 283, 84, 800, 600, 2}},
        {SYS_MODE_WINDOW, SYS_SCALE_DEFAULT, 2560, 1440, {WIN, 800, 600, 0, 0, 800, 600, 0}},
        {SYS_MODE_WINDOW, 1, 2560, 1440, {WIN, 800, 600, 0, 0, 800, 600, 0}},
        {SYS_MODE_WINDOW, 2, 1366, 768, {WIN, 800, 600, 0, 0, 800, 600, 2}},
        {SYS_MODE_WINDOW, 3, 1024, 768, {WIN, 800, 600, 0, 0, 800, 600, 3}},
        {SYS_MODE_WINDOW, 3, 2560, 1440, {WIN, 1600, 1200, 0, 0, 1600, 1200, 3}},
        {SYS_MODE_WINDOW, 2, 1600, 1200, {WIN, 1600, 1200, 0, 0, 1600, 1200, 0}}, // fits whole, not 90 %
        {SYS_MODE_WINDOW, 3, 0, 0, {WIN, 2400, 1800, 0, 0, 2400, 1800, 0}},       // nothing to go by
        // auto in a window: within 90 % of the desktop (1440 * 0.9 = 1296 fits 1200).
        {SYS_MODE_WINDOW, SYS_SCALE_AUTO, 2560, 1440, {WIN, 1600, 1200, 0, 0, 1600, 1200, 0}},
        {SYS_MODE_WINDOW, SYS_SCALE_AUTO, 3840, 2160, {WIN, 2400, 1800, 0, 0, 2400, 1800, 0}},
        {SYS_MODE_WINDOW, SYS_SCALE_AUTO, 1600, 1200, {WIN, 800, 600, 0, 0, 800, 600, 0}},
        {SYS_MODE_WINDOW, SYS_SCALE_FIT, 3840, 2160, {WIN, 2400, 1800, 0, 0, 2400, 1800, 0}},
        {SYS_MODE_WINDOW, SYS_SCALE_AUTO, 0, 0, {WIN, 800, 600, 0, 0, 800, 600, 0}},
        // Full screen: the desktop's size, the frame centred.
        {SYS_MODE_FULLSCREEN, SYS_SCALE_AUTO, 2560, 1440, {FULL, 2560, 1440, 480, 120, 1600, 1200, 0}},
        {SYS_MODE_FULLSCREEN, SYS_SCALE_DEFAULT, 2560, 1440, {FULL, 2560, 1440, 480, 120, 1600, 1200, 0}},
        {SYS_MODE_FULLSCREEN, 2, 2560, 1440, {FULL, 2560, 1440, 480, 120, 1600, 1200, 0}},
        {SYS_MODE_FULLSCREEN, 1, 2560, 1440, {FULL, 2560, 1440, 880, 420, 800, 600, 0}},
        {SYS_MODE_FULLSCREEN, 4, 2560, 1440, {FULL, 2560, 1440, 480, 120, 1600, 1200, 4}},
        {SYS_MODE_FULLSCREEN, SYS_SCALE_AUTO, 1920, 1080, {FULL, 1920, 1080, 560, 240, 800, 600, 0}},
        {SYS_MODE_FULLSCREEN, SYS_SCALE_FIT, 2560, 1440, {FULL, 2560, 1440, 320, 0, 1920, 1440, 0}},
        {SYS_MODE_FULLSCREEN, SYS_SCALE_FIT, 1920, 1080, {FULL, 1920, 1080, 240, 0, 1440, 1080, 0}},
        {SYS_MODE_FULLSCREEN, SYS_SCALE_FIT, 1280, 1024, {FULL, 1280, 1024, 0, 32, 1280, 960, 0}},
        {SYS_MODE_FULLSCREEN, SYS_SCALE_AUTO, 3200, 2400, {FULL, 3200, 2400, 0, 0, 3200, 2400, 0}},
        // A desktop smaller than the frame, or unknown: an 800 x 600 screen.
        {SYS_MODE_FULLSCREEN, SYS_SCALE_AUTO, 640, 480, {FULL, 800, 600, 0, 0, 800, 600, 0}},
        {SYS_MODE_FULLSCREEN, SYS_SCALE_FIT, 0, 0, {FULL, 800, 600, 0, 0, 800, 600, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", scale " << c.scale << ", desktop "
                                        << c.desk_w << "x" << c.desk_h);
        EXPECT_EQ(planned(c.mode, c.scale, c.desk_w, c.desk_h), c.plan);
    }
    planned(SYS_MODE_AUTO, SYS_SCALE_DEFAULT, 0, 0);
}

// With no setting, a renderer is kept only where a GPU draws: Mesa's
// software rasterizers and SDL's own software renderer are told apart
// from real GPUs by what they report.
TEST(Renderer, SoftwareRenderersAreToldApart)
{
    struct Case {
        const char *name;
        bool software_flag;
        const char *gl_renderer;
        bool software;
    } const cases[] = {
        {"opengl", false, "llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"opengl", false, "softpipe", true},
        {"opengles2", false, "Software Rasterizer", true},
        {"opengl", false, "Mesa DRI swrast", true},
        {"software", false, nullptr, true},
        {"opengl", true, "AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)", true},
        {nullptr, false, nullptr, true},
        {"opengl", false, "AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)", false},
        {"opengles2", false, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"opengl", false, "NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
        {"vulkan", false, nullptr, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Sys_Renderer_software(c.name, c.software_flag, c.gl_renderer), c.software)
            << (c.name ? c.name : "(no name)") << ", " << (c.gl_renderer ? c.gl_renderer : "(not OpenGL)");
}

// A window the player resizes or maximises: the largest whole scale that
// fits it (or the 4:3 fit), centred; smaller than the frame, shrunk whole.
TEST(DisplayPlan, ResizedWindowTakesTheLargestWholeScale)
{
    struct Case {
        int scale, w, h, x, y, fw, fh;
    } const cases[] = {
        {1, 1700, 1300, 50, 50, 1600, 1200},
        {1, 2560, 1400, 480, 100, 1600, 1200},
        {SYS_SCALE_AUTO, 2400, 1800, 0, 0, 2400, 1800},
        {SYS_SCALE_FIT, 1000, 1000, 0, 125, 1000, 750},
        {1, 640, 480, 0, 0, 640, 480},
    };
    for (const Case &c : cases) {
        planned(SYS_MODE_WINDOW, c.scale, 0, 0);
        Sys_Display_resized(c.w, c.h);
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << ", window " << c.w << "x" << c.h);
        EXPECT_EQ(Sys_screen_w, c.w);
        EXPECT_EQ(Sys_screen_h, c.h);
        EXPECT_EQ(Sys_frame_x, c.x);
        EXPECT_EQ(Sys_frame_y, c.y);
        EXPECT_EQ(Sys_frame_w, c.fw);
        EXPECT_EQ(Sys_frame_h, c.fh);
    }
    planned(SYS_MODE_AUTO, SYS_SCALE_DEFAULT, 0, 0);
}

class ScaledShow : public GameTest {
protected:
    void TearDown() override
    {
        plain_screen();
        GameTest::TearDown();
    }
    // A screen of the planned size, black.
    void open(int mode, int scale, int desk_w, int desk_h)
    {
        planned(mode, scale, desk_w, desk_h);
        destroy_bitmap(screen);
        screen = create_bitmap(Sys_screen_w, Sys_screen_h);
        clear_to_color(screen, 0);
        Sys_Screen_changed();
    }
};

// Every screen pixel: the frame pixel it enlarges, black outside the frame.
::testing::AssertionResult shows_enlarged(BITMAP *frame)
{
    for (int y = 0; y < screen->h; y++)
        for (int x = 0; x < screen->w; x++) {
            const int fx = x - Sys_frame_x, fy = y - Sys_frame_y;
            const bool inside = fx >= 0 && fy >= 0 && fx < Sys_frame_w && fy < Sys_frame_h;
            const int want = inside ? getpixel(frame, fx * 800 / Sys_frame_w, fy * 600 / Sys_frame_h) : 0;
            if (getpixel(screen, x, y) != want)
                return ::testing::AssertionFailure() << "screen (" << x << ", " << y << ") is "
                                                     << getpixel(screen, x, y) << ", not " << want;
        }
    return ::testing::AssertionSuccess();
}

// A frame of its own at every pixel, so that a block taken from a wrong
// pixel shows.
void pattern(BITMAP *frame)
{
    for (int y = 0; y < 600; y++)
        for (int x = 0; x < 800; x++)
            frame->line[y][x] = static_cast<unsigned char>(1 + (x * 7 + y * 13) % 255);
}

TEST_F(ScaledShow, FramesAreExactEnlargementsAlsoWhenFewRowsChange)
{
    struct Case {
        int mode, scale, desk_w, desk_h;
    } const cases[] = {
        {SYS_MODE_WINDOW, 1, 0, 0},
        {SYS_MODE_WINDOW, 2, 0, 0},
        {SYS_MODE_WINDOW, 3, 0, 0},
        {SYS_MODE_WINDOW, 4, 0, 0},
        {SYS_MODE_FULLSCREEN, 2, 2560, 1440},
        {SYS_MODE_FULLSCREEN, 1, 1024, 768},
        {SYS_MODE_FULLSCREEN, SYS_SCALE_FIT, 1920, 1080},
        {SYS_MODE_FULLSCREEN, SYS_SCALE_FIT, 1280, 1024},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", scale " << c.scale << ", desktop "
                                        << c.desk_w << "x" << c.desk_h);
        open(c.mode, c.scale, c.desk_w, c.desk_h);
        pattern(buf);
        Sys_Show(buf);
        ASSERT_TRUE(shows_enlarged(buf));
        // A few pixels, the corners, a run of rows and a lone row change.
        srand(11);
        for (int i = 0; i < 6; i++) {
            for (int k = 0; k < 4; k++)
                putpixel(buf, rand() % 800, rand() % 600, rand() % 256);
            putpixel(buf, 0, 0, i);
            putpixel(buf, 799, 599, 200 + i);
            rectfill(buf, 300 + i, 200, 340 + i, 230, 90 + i);
            hline(buf, 0, 599 - i, 799, 40 + i);
            Sys_Show(buf);
            ASSERT_TRUE(shows_enlarged(buf)) << "change " << i;
        }
        // Another frame in between, then back.
        clear_to_color(matsi, 9);
        Sys_Show(matsi);
        ASSERT_TRUE(shows_enlarged(matsi));
        Sys_Show(buf);
        ASSERT_TRUE(shows_enlarged(buf));
    }
}

// Only what changed is sent: what else is on the screen stays untouched.
TEST_F(ScaledShow, OnlyTheChangedPartReachesTheScreen)
{
    open(SYS_MODE_WINDOW, 2, 0, 0);
    // Two pixels of a row changed: that row from the one to the other is
    // written, and nothing else (the row's ends are found word by word).
    struct Case {
        int a, b;
    } const cases[] = {{400, 400}, {13, 13}, {0, 0}, {799, 799}, {13, 790}, {7, 8}, {0, 799}, {795, 797}};
    for (const Case &c : cases) {
        clear_to_color(buf, 5);
        Sys_Show(buf);
        rectfill(screen, 0, 0, 1599, 1199, 77); // a mark on everything
        putpixel(buf, c.a, 300, 6);
        putpixel(buf, c.b, 300, 6);
        Sys_Show(buf);
        for (int y = 0; y < 1200; y++)
            for (int x = 0; x < 1600; x++) {
                const int fx = x / 2;
                const bool written = y / 2 == 300 && fx >= c.a && fx <= c.b;
                const int want = !written ? 77 : fx == c.a || fx == c.b ? 6 : 5;
                ASSERT_EQ(getpixel(screen, x, y), want)
                    << x << ", " << y << " with " << c.a << " and " << c.b;
            }
    }
}

TEST_F(ScaledShow, PointerMapsToFramePixelsAtEveryScale)
{
    struct Case {
        int mode, scale, desk_w, desk_h;
    } const cases[] = {
        {SYS_MODE_AUTO, SYS_SCALE_DEFAULT, 0, 0},
        {SYS_MODE_WINDOW, 2, 0, 0},
        {SYS_MODE_WINDOW, 3, 0, 0},
        {SYS_MODE_WINDOW, 4, 0, 0},
        {SYS_MODE_FULLSCREEN, 2, 2560, 1440},
        {SYS_MODE_FULLSCREEN, SYS_SCALE_FIT, 1920, 1080},
    };
    for (const Case &c : cases) {
        planned(c.mode, c.scale, c.desk_w, c.desk_h);
        SCOPED_TRACE(testing::Message() << "frame " << Sys_frame_w << "x" << Sys_frame_h << " at ("
                                        << Sys_frame_x << ", " << Sys_frame_y << ")");
        for (const int fx : {0, 1, 349, 350, 449, 450, 799})
            for (const int fy : {0, 100, 119, 599}) {
                // The first and the last screen pixel of the frame pixel's block.
                const int x0 = Sys_frame_x + (fx * Sys_frame_w + 799) / 800;
                const int x1 = Sys_frame_x + ((fx + 1) * Sys_frame_w + 799) / 800 - 1;
                const int y0 = Sys_frame_y + (fy * Sys_frame_h + 599) / 600;
                const int y1 = Sys_frame_y + ((fy + 1) * Sys_frame_h + 599) / 600 - 1;
                for (const int sx : {x0, x1})
                    for (const int sy : {y0, y1}) {
                        mouse_x = sx;
                        mouse_y = sy;
                        ASSERT_EQ(Sys_Pointer_x(), fx) << "screen x " << sx;
                        ASSERT_EQ(Sys_Pointer_y(), fy) << "screen y " << sy;
                    }
            }
        // Off the frame, in the black around it: its nearest edge.
        mouse_x = 0;
        mouse_y = 0;
        EXPECT_EQ(Sys_Pointer_x(), 0);
        EXPECT_EQ(Sys_Pointer_y(), 0);
        mouse_x = Sys_screen_w - 1;
        mouse_y = Sys_screen_h - 1;
        EXPECT_EQ(Sys_Pointer_x(), 799);
        EXPECT_EQ(Sys_Pointer_y(), 599);
    }
    mouse_x = mouse_y = 0;
}

// The menu's buttons answer the pointer where they are drawn, enlarged.
TEST_F(ScaledShow, MenuButtonHoversUnderTheEnlargedPointer)
{
    open(SYS_MODE_FULLSCREEN, 2, 2560, 1440);
    struct Case {
        int frame_x, frame_y, hovered; // -1: none
    } const cases[] = {{360, 105, 0}, {449, 139, 1},  {350, 180, 4}, {360, 119, 0},
                       {360, 99, -1}, {349, 105, -1}, {450, 105, -1}};
    for (const Case &c : cases) {
        mouse_x = 480 + 2 * c.frame_x + 1;
        mouse_y = 120 + 2 * c.frame_y + 1;
        Valikko_frame();
        for (int i = 0; i < 5; i++)
            EXPECT_EQ(ButtonStatus[i], i == c.hovered ? 1 : 0)
                << c.frame_x << ", " << c.frame_y << ": button " << i;
    }
    mouse_x = mouse_y = 0;
}

} // namespace
