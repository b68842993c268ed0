// The key setup screen driven headless, a key a wait: the check page lights
// the held keys and the pads' buttons, Enter held with a ship key tries the
// key instead of saving, and a file that cannot be written is reported.
#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <deque>
#include <string>

#include "match/controls.h"
#include "shell/keysetup.h"
#include "base/resources.h"
#include "shell/settings.h"
#include "sys/pads.h"
#include "tests/fixture.h"
#include "tests/virtual_pad.h"
#include "tests/startup_files.h"

using namespace startup_files;

namespace {

// One wait's doing: keys going down (+code) or up (-code), or a look at the page.
struct Step {
    std::vector<int> keys;
    std::function<void()> look;
};

class KeySetup : public GameTest {
protected:
    TempDir dir;
    std::deque<Step> script;
    char saved_file[sizeof settings_file];
    void SetUp() override
    {
        GameTest::SetUp();
        memcpy(saved_file, settings_file, sizeof saved_file);
        snprintf(settings_file, sizeof settings_file, "%s", (dir / "settings.cfg").c_str());
        on_wait = [this] {
            if (script.empty()) {
                key[KEY_ESC] = !key[KEY_ESC]; // a script run out ends the screen
                return;
            }
            Step s = script.front();
            script.pop_front();
            for (int k : s.keys)
                key[k > 0 ? k : -k] = k > 0;
            if (s.look)
                s.look();
        };
    }
    void TearDown() override
    {
        memcpy(settings_file, saved_file, sizeof saved_file);
        GameTest::TearDown();
    }
    void Press(int code)
    {
        script.push_back({{code}, nullptr});
        script.push_back({{-code}, nullptr});
    }
    // Escape through all twelve questions.
    void KeepAll()
    {
        for (int i = 0; i < 2 * CONTROL_COUNT; i++)
            Press(KEY_ESC);
    }
    void Look(const std::function<void()> &look) { script.push_back({{}, look}); }
};

// The inside of a cap's corner: the side's colour when lit, black when not.
int red_cap(int control)
{
    return getpixel(buf, 30 + 180 + 4, 90 + control * 46 + 4);
}
int green_cap(int control)
{
    return getpixel(buf, 420 + 180 + 4, 90 + control * 46 + 4);
}
int pad_cap(int row, int button)
{
    return getpixel(buf, 140 + button * 80 + 4, 372 + row * 36 + 4);
}

TEST_F(KeySetup, CheckPageLightsHeldKeysAndPadButtons)
{
    ASSERT_TRUE(Sys_Pads_start()) << SDL_GetError();
    SDL_Joystick *js = Attach_virtual_pad();
    ASSERT_NE(js, nullptr) << SDL_GetError();
    const SDL_JoystickID id = SDL_JoystickInstanceID(js);

    KeepAll();
    script.push_back({{KEY_UP, KEY_ENTER, KEY_A}, [&] {
                          SDL_JoystickSetVirtualButton(js, SDL_CONTROLLER_BUTTON_X, 1);
                          SDL_JoystickSetVirtualAxis(js, SDL_CONTROLLER_AXIS_LEFTY, 30000);
                      }});
    script.push_back({{}, nullptr});
    int lit[8] = {}, unlit_red = -1, red_thrust = -1, red_missile = -1, green_left = -1;
    Look([&] {
        red_thrust = red_cap(C_THRUST);
        red_missile = red_cap(C_MISSILE);
        unlit_red = red_cap(C_LEFT);
        green_left = green_cap(C_LEFT);
        for (int b = 0; b < 8; b++)
            lit[b] = pad_cap(0, b);
    });
    script.push_back({{-KEY_UP, -KEY_A}, nullptr}); // Enter still held: no save yet
    Press(KEY_ESC);
    EXPECT_EQ(Setup_keys(), 0);
    EXPECT_EQ(red_thrust, 192);
    EXPECT_EQ(red_missile, 192) << "Enter held with another ship key ended the page";
    EXPECT_EQ(unlit_red, 0);
    EXPECT_EQ(green_left, 92);
    // Up Down Left Right South West East Start: the stick down and West held.
    EXPECT_EQ(std::vector<int>(lit, lit + 8), (std::vector<int>{0, 255, 0, 0, 0, 255, 0, 0}));
    EXPECT_NE(access((dir / "settings.cfg").c_str(), F_OK), 0) << "Escape saved";

    SDL_JoystickClose(js);
    for (int i = 0; i < SDL_NumJoysticks(); i++)
        if (SDL_JoystickGetDeviceInstanceID(i) == id)
            SDL_JoystickDetachVirtual(i);
    Sys_Pads_poll();
}

// Enter alone saves the answers and ends the screen.
TEST_F(KeySetup, AnswersAreSavedOnEnter)
{
    Press(KEY_I);         // Red: turn left
    Press(KEY_BACKSPACE); // back to it
    Press(KEY_ESC);       // keeps I
    Press(KEY_F3);        // a hotkey: refused, still Red: turn right
    Press(KEY_LSHIFT);    // a modifier alone is a key too
    for (int i = 2; i < 2 * CONTROL_COUNT; i++)
        Press(KEY_ESC);
    Press(KEY_ENTER);
    EXPECT_EQ(Setup_keys(), 0);
    EXPECT_EQ(ReadFile(dir / "settings.cfg"),
              "[red]\nleft = I\nright = LSHIFT\nthrust = UP\nreverse = DOWN\nmissile = ENTER\nphaser = L\n\n"
              "[green]\nleft = A\nright = D\nthrust = W\nreverse = S\nmissile = TAB\nphaser = Q\n");
    EXPECT_EQ(control_keys[0][C_LEFT], KEY_LEFT) << "the match's keys changed before the game read the file";
}

// Colour 255 or 192 pixels in rows [top, bottom): where a line was written.
int written(int top, int bottom, int colour)
{
    int n = 0;
    for (int y = top; y < bottom; y++)
        for (int x = 0; x < 800; x++)
            n += getpixel(buf, x, y) == colour;
    return n;
}

// A key given to a second control is taken and both keep it, and the page
// says so as it happens: below the next question, or on the check page after
// the last one.
TEST_F(KeySetup, AKeyForTwoControlsIsTakenAndSaidOnThePage)
{
    int after_shared = -1, after_own = -1, on_check_page = -1;
    Press(KEY_UP); // Red: turn left, on Red's thrust
    Look([&] { after_shared = written(360, 376, 255); });
    Press(KEY_X); // Red: turn right, a key of its own
    Look([&] { after_own = written(360, 376, 255); });
    for (int i = 2; i < 2 * CONTROL_COUNT - 1; i++)
        Press(KEY_ESC);
    Press(KEY_A); // Green: phaser, on Green's turn left
    Look([&] { on_check_page = written(500, 528, 192); });
    Press(KEY_ENTER);
    EXPECT_EQ(Setup_keys(), 0);
    EXPECT_GT(after_shared, 100) << "nothing said below the next question";
    EXPECT_EQ(after_own, 0);
    EXPECT_GT(on_check_page, 100) << "nothing said on the check page";
    EXPECT_EQ(ReadFile(dir / "settings.cfg"),
              "[red]\nleft = UP\nright = X\nthrust = UP\nreverse = DOWN\nmissile = ENTER\nphaser = L\n\n"
              "[green]\nleft = A\nright = D\nthrust = W\nreverse = S\nmissile = TAB\nphaser = A\n");
}

// A settings file that cannot be written, or that is not a settings file
// at all: the page and the console say so, and Escape then ends with status 1.
TEST_F(KeySetup, AFileThatCannotBeWrittenIsShown)
{
    WriteFile(dir / "blocked", "x");
    ASSERT_EQ(mkfifo((dir / "fifo.cfg").c_str(), 0644), 0);
    struct Case {
        std::string path, said;
    } const cases[] = {
        {dir / "blocked/settings.cfg", ""},
        {dir / "fifo.cfg", "a FIFO, not a settings file"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        snprintf(settings_file, sizeof settings_file, "%s", c.path.c_str());
        BITMAP *before = create_bitmap(800, 600), *after = create_bitmap(800, 600);
        KeepAll();
        Look([&] { blit(buf, before, 0, 0, 0, 0, 800, 600); });
        Press(KEY_ENTER);
        Look([&] { blit(buf, after, 0, 0, 0, 0, 800, 600); });
        Press(KEY_ESC);
        testing::internal::CaptureStderr();
        EXPECT_EQ(Setup_keys(), 1);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err.rfind("vennaroikka: cannot save the keys in " + c.path + ": " + c.said, 0), 0u) << err;
        int rows = 0;
        for (int y = 0; y < 600; y++)
            if (memcmp(before->line[y], after->line[y], 800) != 0) {
                rows++;
                EXPECT_TRUE(y >= 500 && y < 528) << "row " << y << " changed: not the message lines";
            }
        EXPECT_GT(rows, 4) << "no message on the page";
        destroy_bitmap(before);
        destroy_bitmap(after);
    }
    EXPECT_EQ(ReadFile(dir / "blocked"), "x");
    struct stat st;
    ASSERT_EQ(lstat((dir / "fifo.cfg").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

} // namespace
