// The main menu: which button the pointer is over, how the buttons are drawn,
// what a click starts, Quit, the credits, and the four map streams that every
// action leaves open and at their start.
#include "tests/fixture.h"


#include <cstdlib>
#include <string>
#include <vector>

#include "match/state.h"
#include "shell/dialogs.h"
#include "sys/dialog.h"
#include "shell/menu.h"
#include "shell/settings.h"
#include "match/loop.h"
#include "base/resources.h"
#include "tests/files.h"

namespace {

enum { NEW_GAME, BOT_GAME, OPTIONS, CREDITS, QUIT };

// Each cell of the button sheet in a colour of its own: row = button, column = state.
int SheetColour(int button, int state)
{
    return 10 + 10 * button + state;
}

const char *const map_names[] = {"Cave.map", "Empty.map", "Nice.map", "Metal.map"};

// Runs in a folder of its own holding the four map files, with a button
// sheet that tells every button and state apart, and records what each
// action opened.
class Menu : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        folder = scratch.path;
        for (int m = 0; m < 4; m++) {
            FILE *f = fopen((folder + "/" + map_names[m]).c_str(), "w");
            fputs("1234", f);
            fclose(f);
        }

        real_sheet = data[PIC_BUTTONS].dat;
        sheet = create_bitmap(300, 100);
        for (int b = 0; b < 5; b++)
            for (int s = 0; s < 3; s++)
                rectfill(sheet, 100 * s, 20 * b, 100 * s + 99, 20 * b + 19, SheetColour(b, s));
        data[PIC_BUTTONS].dat = sheet;

        mouse_x = mouse_y = mouse_b = 0;
        opened.clear();
        Sys_dialog_hook = [](DIALOG *d, int) {
            opened.push_back(d);
            if (during_dialog)
                during_dialog();
            return -1;
        };
        during_dialog = nullptr;
        // Matches end before their first pass, result screen and credits at once.
        key[KEY_ESC] = key[KEY_SPACE] = 1;
    }
    void TearDown() override
    {
        during_dialog = nullptr;
        data[PIC_BUTTONS].dat = real_sheet;
        destroy_bitmap(sheet);
        mouse_x = mouse_y = mouse_b = 0;
        GameTest::TearDown(); // closes the map streams
    }

    static void point(int x, int y, int buttons = 0)
    {
        mouse_x = x;
        mouse_y = y;
        mouse_b = buttons;
    }
    static void click(int button) { point(400, Nappi_y[button] + 5, 1); }

    // The button hovered after a frame with the pointer at (x, y), or -1.
    static int hovered_at(int x, int y)
    {
        point(x, y);
        Valikko_frame();
        int found = -1;
        for (int i = 0; i < 5; i++) {
            if (ButtonStatus[i] == 1) {
                EXPECT_EQ(found, -1) << "two buttons hovered";
                found = i;
            } else {
                EXPECT_EQ(ButtonStatus[i], 0);
            }
        }
        return found;
    }

    static std::vector<DIALOG *> opened;
    static std::function<void()> during_dialog;
    TempDir scratch;
    InFolder in_scratch{scratch.path};
    std::string folder;
    void *real_sheet = nullptr;
    BITMAP *sheet = nullptr;
};

std::vector<DIALOG *> Menu::opened;
std::function<void()> Menu::during_dialog;

TEST_F(Menu, PointerHoversTheButtonItIsDrawnOn)
{
    for (int i = 0; i < 5; i++) {
        int top = 100 + 20 * i;
        struct {
            int x, y, want;
        } points[] = {
            {350, top, i},
            {449, top, i},
            {350, top + 19, i},
            {449, top + 19, i},
            {400, top + 10, i}, // the lower half counts
            {349, top, -1},
            {450, top + 19, -1},                  // just beside it
            {300, top, -1},                       // left of it
            {400, top - 1, i == 0 ? -1 : i - 1},  // the row above is the button above
            {400, top + 20, i == 4 ? -1 : i + 1}, // the row below is the button below
        };
        for (const auto &p : points)
            EXPECT_EQ(hovered_at(p.x, p.y), p.want) << "(" << p.x << ", " << p.y << ")";
    }
    EXPECT_EQ(hovered_at(400, 91), -1) << "above New game";
    EXPECT_EQ(hovered_at(0, 0), -1);
}

TEST_F(Menu, ButtonsShowTheStateOfThePreviousFrame)
{
    auto shown = [](int button) {
        int c = getpixel(screen, 360, Nappi_y[button] + 3);
        EXPECT_EQ(getpixel(screen, 449, Nappi_y[button] + 19), c) << "whole button one colour";
        return c;
    };
    point(400, 145); // over Options
    Valikko_frame();
    EXPECT_EQ(ButtonStatus[OPTIONS], 1);
    EXPECT_EQ(shown(OPTIONS), SheetColour(OPTIONS, 0)) << "hover shows one frame late";
    Valikko_frame();
    EXPECT_EQ(shown(OPTIONS), SheetColour(OPTIONS, 1));
    for (int i : {NEW_GAME, BOT_GAME, CREDITS, QUIT})
        EXPECT_EQ(shown(i), SheetColour(i, 0));

    // A click: pressed is shown in the frame after the action, then gone.
    point(400, 165, 1); // Credits
    Valikko_frame();
    EXPECT_EQ(ButtonStatus[CREDITS], 2);
    point(600, 400);
    Valikko_frame();
    EXPECT_EQ(shown(CREDITS), SheetColour(CREDITS, 2));
    EXPECT_EQ(ButtonStatus[CREDITS], 0);
    Valikko_frame();
    EXPECT_EQ(shown(CREDITS), SheetColour(CREDITS, 0));
    EXPECT_EQ(getpixel(screen, 349, 100), 0);
    EXPECT_EQ(getpixel(screen, 450, 199), 0);
    EXPECT_EQ(getpixel(screen, 400, 200), 0);
}

TEST_F(Menu, EachButtonStartsItsActionAfterARest)
{
    struct {
        int button;
        DIALOG *dialog;
        bool credits;
        std::vector<unsigned> rests;
        int lopet;
    } rows[] = {
        {NEW_GAME, the_dialog, false, {250}, 0}, {BOT_GAME, the_Bot, false, {250}, 0},
        {OPTIONS, the_options, false, {250}, 0}, {CREDITS, nullptr, true, {250}, 0},
        {QUIT, nullptr, false, {}, 1},
    };
    for (const auto &r : rows) {
        Lopet = 0;
        opened.clear();
        rests.clear();
        // Space comes up so that the credits show; the first wait puts it down.
        key[KEY_SPACE] = 0;
        bool credits_shown = false;
        on_wait = [&] {
            credits_shown |= getpixel(screen, 5, 5) == FakeColour(data, PIC_CREDITS);
            key[KEY_SPACE] = 1;
        };
        during_dialog = [] { simulate_keypress('x'); };
        click(r.button);
        Valikko_frame();
        EXPECT_EQ(opened, (r.dialog ? std::vector<DIALOG *>{r.dialog} : std::vector<DIALOG *>{})) << r.button;
        EXPECT_EQ(credits_shown, r.credits) << r.button;
        EXPECT_EQ(rests, r.rests) << r.button;
        EXPECT_EQ(Lopet, r.lopet) << r.button;
        EXPECT_FALSE(keypressed()) << "keys typed during the action are dropped";
        EXPECT_EQ(Boot, r.button == BOT_GAME ? 1 : 0);
        Boot = 0;
    }
}

// The menu's matches: F6 in a pass opens the options through the hook the
// menu installs, and a bot match is played by the bot the settings choose.
TEST_F(Menu, MatchesOpenTheOptionsOnF6AndGetTheChosenBot)
{
    struct {
        int button;
        const char *bot;
        DIALOG *setup;
    } rows[] = {{NEW_GAME, "designed", the_dialog}, {BOT_GAME, "hard", the_Bot}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.bot);
        char prog[] = "vennaroikka", opt[] = "--bot", value[16];
        snprintf(value, sizeof value, "%s", r.bot);
        char *argv[] = {prog, opt, value, nullptr};
        ASSERT_EQ(Settings_command_line(3, argv), -1);
        options_hook = nullptr;
        opened.clear();
        key[KEY_ESC] = key[KEY_SPACE] = 0;
        int waits = 0;
        // F6 in the third pass; once the options have shown (or after 50
        // passes without), Escape ends the match and Space the result screen.
        on_wait = [&] {
            if (++waits == 3)
                key[KEY_F6] = 1;
            if ((!opened.empty() && opened.back() == the_options) || waits > 50)
                key[KEY_ESC] = key[KEY_SPACE] = 1;
        };
        during_dialog = [] { key[KEY_F6] = 0; };
        click(r.button);
        Valikko_frame();
        EXPECT_EQ(opened, (std::vector<DIALOG *>{r.setup, the_options}));
        EXPECT_EQ(Hunter_match(), r.button == BOT_GAME);
    }
    char prog[] = "vennaroikka", opt[] = "--bot", value[] = "designed";
    char *argv[] = {prog, opt, value, nullptr};
    Settings_command_line(3, argv);
}

TEST_F(Menu, HeldButtonRepeatsItsAction)
{
    click(OPTIONS);
    for (int i = 0; i < 3; i++)
        Valikko_frame();
    EXPECT_EQ(opened.size(), 3u);
    EXPECT_EQ(rests, (std::vector<unsigned>{250, 250, 250}));
}

TEST_F(Menu, NextButtonSeesThePointerAsTheActionLeftIt)
{
    click(NEW_GAME);
    // The player drags down onto Options while the setup is open.
    during_dialog = [] {
        if (opened.size() == 1)
            point(400, 145, 1);
    };
    Valikko_frame();
    EXPECT_EQ(opened, (std::vector<DIALOG *>{the_dialog, the_options}));
    EXPECT_EQ(ButtonStatus[NEW_GAME], 2);
    EXPECT_EQ(ButtonStatus[OPTIONS], 2);
}

TEST_F(Menu, QuitFrameStillCompletesThenTheMenuEnds)
{
    click(QUIT);
    Valikko_frame();
    EXPECT_EQ(Lopet, 1);
    EXPECT_EQ(getpixel(screen, 360, 103), SheetColour(NEW_GAME, 0)) << "the frame was shown";
    EXPECT_NE(map00, nullptr) << "streams reopened after Quit too";
    clear_to_color(screen, 7);
    Valikko_frame();
    EXPECT_EQ(getpixel(screen, 360, 103), 7) << "nothing more is drawn";
}

TEST_F(Menu, ValikkoRunsPacedFramesUntilQuit)
{
    int waits = 0;
    on_wait = [&] {
        if (++waits == 3)
            click(QUIT);
    };
    Valikko();
    EXPECT_EQ(waits, 4) << "one wait after every frame, the Quit frame included";
    EXPECT_EQ(Lopet, 1);

    waits = 0;
    clear_to_color(screen, 7);
    Valikko();
    EXPECT_EQ(waits, 0);
    EXPECT_EQ(getpixel(screen, 360, 103), 7);
}

TEST_F(Menu, CreditsUntilSpace)
{
    key[KEY_SPACE] = 0;
    int waits = 0;
    on_wait = [&] {
        EXPECT_EQ(getpixel(screen, 0, 0), FakeColour(data, PIC_CREDITS));
        EXPECT_EQ(getpixel(screen, 799, 599), FakeColour(data, PIC_CREDITS));
        if (++waits == 3)
            key[KEY_SPACE] = 1;
    };
    EXPECT_EQ(Credits(), 0);
    EXPECT_EQ(waits, 3);

    // Space already held: back at once, nothing drawn.
    clear_to_color(screen, 7);
    waits = 0;
    Credits();
    EXPECT_EQ(waits, 0);
    EXPECT_EQ(getpixel(screen, 0, 0), 7);
}

TEST_F(Menu, EveryActionLeavesFourMapStreamsAtTheirStart)
{
    VialaKerranPojat();
    const int baseline = int(OpenFiles().size());
    // Each step: a menu button, 'r' to read a little from every stream, or
    // 'c' to choose the next map in the options as a player would.
    const std::vector<std::string> sequences = {
        "0", "1", "2", "3", "4", "00", "11", "r0", "r2", "r3", "c0c0c0c0", "1c0r3c1", "01234",
    };
    for (const std::string &seq : sequences) {
        for (char step : seq) {
            if (step == 'r') {
                for (FILE *f : {map00, map01, map02, map03})
                    getc(f);
                continue;
            }
            if (step == 'c') {
                arena_choice = (arena_choice + 1) % 4;
                continue;
            }
            Lopet = 0;
            click(step - '0');
            Valikko_frame();
            point(0, 0);
            Valikko_frame(); // the button comes up
            FILE *streams[] = {map00, map01, map02, map03};
            for (int m = 0; m < 4; m++) {
                ASSERT_NE(streams[m], nullptr) << seq << " " << map_names[m];
                EXPECT_EQ(ftell(streams[m]), 0) << seq << " " << map_names[m];
                EXPECT_EQ(FileOf(streams[m]), folder + "/" + map_names[m]) << seq;
            }
            EXPECT_EQ(int(OpenFiles().size()), baseline)
                << "sequence " << seq << ": four map files and no more";
        }
    }
}

} // namespace
