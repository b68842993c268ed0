// The keys the players choose: the settings file through real passes, the
// names it takes and what it refuses, F1's help with the keys in use, and
// the key setup's rewrite of the settings file.
#include <dirent.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string>

#include "hud/overlays.h"
#include "match/controls.h"
#include "shell/control_settings.h"
#include "match/loop.h"
#include "match/state.h"
#include "shell/keyfile.h"
#include "base/resources.h"
#include "shell/settings.h"
#include "sys/input.h"
#include "sys/keynames.h"
#include "tests/fixture.h"
#include "tests/startup_files.h"

#include <SDL.h>

using namespace startup_files;

namespace {

class Keys : public GameTest {
protected:
    TempDir dir;
    // Runs body in a child that has read `text` as its settings file (the
    // settings stay the child's); what it prints and warns comes back.
    Outcome WithSettings(const std::string &text, const std::function<void()> &body)
    {
        const std::string path = dir / "settings.cfg";
        WriteFile(path, text);
        return RunChild(dir.path, [&] {
            dup2(STDOUT_FILENO, STDERR_FILENO);
            snprintf(settings_file, sizeof settings_file, "%s", path.c_str());
            Settings_read();
            Controls_from_settings();
            fflush(stderr);
            body();
            return 0;
        });
    }
};

std::string keys_of(int side)
{
    std::string s;
    for (int c = 0; c < CONTROL_COUNT; c++)
        s += std::string(c ? " " : "") + Sys_Key_name(control_keys[side][c]);
    return s;
}

// A bound key flies the ship through real passes, and the key it replaced
// does nothing; the other side keeps its own keys.
TEST_F(Keys, ABoundKeyFliesTheShipAndTheOldOneDoesNot)
{
    Outcome o = WithSettings("[red]\nthrust = I\nleft = rcontrol\n[green]\nphaser = Control_L\n", [] {
        StartTwoPlayer();
        const int y0 = ufo1.y;
        key[KEY_UP] = 1;
        for (int i = 0; i < 10; i++)
            NewGame_pass();
        printf("Up: %d\n", ufo1.y - y0);
        key[KEY_UP] = 0;
        key[KEY_I] = 1;
        for (int i = 0; i < 10; i++)
            NewGame_pass();
        printf("I: %d\n", ufo1.y - y0);
        key[KEY_I] = 0;
        kaantya = 100;
        key[KEY_LEFT] = 1;
        NewGame_pass();
        printf("Left: %d\n", ufo1.suunta);
        key[KEY_LEFT] = 0;
        key[KEY_RCONTROL] = 1;
        NewGame_pass();
        printf("RightCtrl: %d\n", ufo1.suunta);
        key[KEY_RCONTROL] = 0;
        laskuri4 = 100;
        key[KEY_Q] = 1;
        NewGame_pass();
        printf("Q: %d\n", laser2[0].ammuttu);
        key[KEY_Q] = 0;
        key[KEY_LCONTROL] = 1;
        NewGame_pass();
        printf("LeftCtrl: %d\n", laser2[0].ammuttu);
        key[KEY_LCONTROL] = 0;
        key[KEY_W] = 1;
        const int g0 = ufo2.y;
        NewGame_pass();
        printf("W: %d\n", ufo2.y - g0);
    });
    ASSERT_FALSE(o.crashed);
    EXPECT_EQ(o.out, "Up: 0\nI: 20\nLeft: 8\nRightCtrl: 7\nQ: 0\nLeftCtrl: 1\nW: -2\n");
}

// What the file says, what the game warns and what it plays with.
TEST_F(Keys, BadSettingsWarnAndKeepTheDefault)
{
    struct Case {
        const char *file;
        const char *warning; // a part of the one warning expected; "" for none
        const char *red, *green;
        const char *pads; // red pad, green pad, red rumble, green rumble
    };
    const Case cases[] = {
        {"", "", "LEFT RIGHT UP DOWN ENTER L", "A D W S TAB Q", "1 2 1 1"},
        // The library's names in any case, and the X11 ones.
        {"[red]\nleft = a_is_not\n", "[red] left = a_is_not: not one of the names it takes, using LEFT",
         "LEFT RIGHT UP DOWN ENTER L", "A D W S TAB Q", "1 2 1 1"},
        {"[red]\nleft = k\nright = Semicolon\nthrust = Return\nreverse = KP_2\nmissile = space\nphaser = "
         "0_pad\n"
         "[green]\nleft = BackSpace\nright = x\nthrust = Control_R\nreverse = shift_l\nmissile = F7\nphaser "
         "= ENTER_PAD\n",
         "", "K COLON ENTER 2_PAD SPACE 0_PAD", "BACKSPACE X RCONTROL LSHIFT F7 ENTER_PAD", "1 2 1 1"},
        {"[green]\nmissile = \n", "[green] missile = : not one of the names it takes, using TAB",
         "LEFT RIGHT UP DOWN ENTER L", "A D W S TAB Q", "1 2 1 1"},
        {"[green]\nmissile = Tab Tab\n",
         "[green] missile = Tab Tab: not one of the names it takes, using TAB", "LEFT RIGHT UP DOWN ENTER L",
         "A D W S TAB Q", "1 2 1 1"},
        // The hotkeys stay the game's.
        {"[red]\nthrust = P\n",
         "[red] thrust = P: P is one of the game's hotkeys (Escape, P, F1-F6), using UP",
         "LEFT RIGHT UP DOWN ENTER L", "A D W S TAB Q", "1 2 1 1"},
        {"[green]\nphaser = Escape\n",
         "[green] phaser = Escape: ESC is one of the game's hotkeys (Escape, P, F1-F6), using Q",
         "LEFT RIGHT UP DOWN ENTER L", "A D W S TAB Q", "1 2 1 1"},
        {"[green]\nleft = f1\n", "[green] left = f1: F1 is one of the game's hotkeys",
         "LEFT RIGHT UP DOWN ENTER L", "A D W S TAB Q", "1 2 1 1"},
        {"[red]\nreverse = F6\n", "[red] reverse = F6: F6 is one of the game's hotkeys",
         "LEFT RIGHT UP DOWN ENTER L", "A D W S TAB Q", "1 2 1 1"},
        {"[red]\nreverse = F7\n", "", "LEFT RIGHT UP F7 ENTER L", "A D W S TAB Q", "1 2 1 1"},
        // Two controls on one key: both keep it.
        {"[red]\nthrust = w\n", "[red] thrust = W: the same key as [green] thrust; both keep it",
         "LEFT RIGHT W DOWN ENTER L", "A D W S TAB Q", "1 2 1 1"},
        {"[green]\nleft = D\n", "[green] left = D: the same key as [green] right; both keep it",
         "LEFT RIGHT UP DOWN ENTER L", "D D W S TAB Q", "1 2 1 1"},
        // Pads and rumble.
        {"[red]\npad = 0\nrumble = OFF\n[green]\npad = 4\n", "", "LEFT RIGHT UP DOWN ENTER L",
         "A D W S TAB Q", "0 4 0 1"},
        {"[red]\npad = 5\n", "[red] pad = 5: not one of 0|1|2|3|4, using 1", "LEFT RIGHT UP DOWN ENTER L",
         "A D W S TAB Q", "1 2 1 1"},
        {"[green]\nrumble = quiet\n", "[green] rumble = quiet: not one of on|off, using on",
         "LEFT RIGHT UP DOWN ENTER L", "A D W S TAB Q", "1 2 1 1"},
        {"[green]\npad = -1\n", "[green] pad = -1: not one of 0|1|2|3|4, using 2",
         "LEFT RIGHT UP DOWN ENTER L", "A D W S TAB Q", "1 2 1 1"},
        {"[green]\nfire = Q\n", "[green] fire = Q: no such setting, ignored", "LEFT RIGHT UP DOWN ENTER L",
         "A D W S TAB Q", "1 2 1 1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        Outcome o = WithSettings(c.file, [] {
            printf("=>%s|%s|%d %d %d %d\n", keys_of(0).c_str(), keys_of(1).c_str(), control_pads[0],
                   control_pads[1], control_rumble[0], control_rumble[1]);
        });
        ASSERT_FALSE(o.crashed);
        const size_t mark = o.out.find("=>");
        ASSERT_NE(mark, std::string::npos);
        const std::string warnings = o.out.substr(0, mark), state = o.out.substr(mark + 2);
        EXPECT_EQ(state, std::string(c.red) + "|" + c.green + "|" + c.pads + "\n");
        if (!*c.warning) {
            EXPECT_EQ(warnings, "");
            continue;
        }
        EXPECT_NE(warnings.find(c.warning), std::string::npos) << warnings;
        EXPECT_EQ(warnings.find("vennaroikka: " + (dir / "settings.cfg") + ": ["), 0u) << "file not named";
        EXPECT_EQ(std::count(warnings.begin(), warnings.end(), '\n'), 1) << warnings;
    }
}

// The help shows the keys in use, in the lines and places it always has.
TEST_F(Keys, HelpShowsTheKeysInUse)
{
    control_keys[0][C_THRUST] = KEY_I;
    control_keys[0][C_MISSILE] = KEY_RCONTROL;
    control_keys[1][C_LEFT] = KEY_LEFT;
    control_keys[1][C_PHASER] = KEY_1_PAD;
    BITMAP *want = create_bitmap(800, 600);
    clear_to_color(want, 0);
    clear_to_color(buf, 0);
    const struct {
        const char *text;
        int y, colour;
    } lines[] = {
        {"Red Player", 130, 192},         {"Up = I", 138, 192},       {"Left = LeftArrow", 146, 192},
        {"Right = RightArrow", 154, 192}, {"Phaser = L", 162, 192},   {"Missile = RightCtrl", 170, 192},
        {"Green Player", 180, 92},        {"Up = W", 188, 92},        {"Left = LeftArrow", 196, 92},
        {"Right = D", 204, 92},           {"Phaser = Pad1", 212, 92}, {"Missile = Tab", 220, 92},
    };
    for (const auto &l : lines)
        textout_ex(want, font, l.text, 0, l.y, l.colour, -1);
    F1nappi = 1;
    Nayta_F1();
    int differ = 0;
    for (int y = 0; y < 600; y++)
        differ += memcmp(buf->line[y], want->line[y], 800) != 0;
    destroy_bitmap(want);
    EXPECT_EQ(differ, 0) << "rows of the help differ";
}

class KeyFile : public ::testing::Test {
protected:
    TempDir dir;
    std::string path = dir / "settings.cfg";
    int keys[2][CONTROL_COUNT];
    void SetUp() override
    {
        Headless(); // the settings reader is the library's
        memcpy(keys, default_keys, sizeof keys);
        keys[0][C_THRUST] = KEY_I;
        keys[1][C_PHASER] = KEY_RCONTROL;
    }
};

const char *const red_block =
    "left = LEFT\nright = RIGHT\nthrust = I\nreverse = DOWN\nmissile = ENTER\nphaser = L\n";
const char *const green_block =
    "left = A\nright = D\nthrust = W\nreverse = S\nmissile = TAB\nphaser = RCONTROL\n";

// Every other line stays as it was; the keys' lines are rewritten where they
// are, and what is missing goes at the end of its section or of the file.
TEST_F(KeyFile, SavingChangesOnlyTheKeys)
{
    struct Case {
        const char *before, *after, *why;
    };
    const std::string R = red_block, G = green_block;
    const Case cases[] = {
        {nullptr, nullptr, "no file yet"},
        {"# my keys\n[display]\nmode = window\n", nullptr, "a comment and another section"},
        {"[red]\n# Red's thrust\n  Thrust=UP\npad = 2\n\n[display]\nmode = window\n[green]\nrumble = off",
         nullptr, "keys in place, the rest of the sections kept, no line end at the end"},
        {"[display]\r\nmode = window\r\n[RED]\r\nleft = K\r\n", nullptr, "CRLF lines"},
        {"\xEF\xBB\xBF[red]\nleft = K\n", nullptr, "a byte-order mark before the first section"},
        {"[red] # mine\nleft = K\n[green]\n[red]\nphaser = J\n", nullptr, "a side in two sections"},
    };
    const std::string expected[] = {
        "[red]\n" + R + "\n[green]\n" + G,
        "# my keys\n[display]\nmode = window\n\n[red]\n" + R + "\n[green]\n" + G,
        "[red]\n# Red's thrust\nthrust = I\npad = 2\nleft = LEFT\nright = RIGHT\nreverse = DOWN\nmissile = "
        "ENTER\n"
        "phaser = L\n\n[display]\nmode = window\n[green]\nrumble = off\n" +
            G,
        "[display]\r\nmode = window\r\n[RED]\r\nleft = LEFT\r\nright = RIGHT\r\nthrust = I\r\nreverse = "
        "DOWN\r\n"
        "missile = ENTER\r\nphaser = L\r\n\r\n[green]\r\nleft = A\r\nright = D\r\nthrust = W\r\nreverse = "
        "S\r\n"
        "missile = TAB\r\nphaser = RCONTROL\r\n",
        "\xEF\xBB\xBF[red]\nleft = LEFT\nright = RIGHT\nthrust = I\nreverse = DOWN\nmissile = ENTER\nphaser "
        "= L\n\n[green]\n" +
            G,
        "[red] # mine\nleft = LEFT\nright = RIGHT\nthrust = I\nreverse = DOWN\nmissile = ENTER\n[green]\n" +
            G + "[red]\nphaser = L\n",
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++) {
        SCOPED_TRACE(cases[i].why);
        remove(path.c_str());
        if (cases[i].before)
            WriteFile(path, cases[i].before);
        std::string why;
        ASSERT_TRUE(Save_keys(path.c_str(), keys, why)) << why;
        EXPECT_EQ(ReadFile(path), expected[i]);
        // Saved again, nothing moves.
        ASSERT_TRUE(Save_keys(path.c_str(), keys, why)) << why;
        EXPECT_EQ(ReadFile(path), expected[i]);
    }
}

// What it writes, the game reads back as these keys, with no warning.
TEST_F(KeyFile, TheGameReadsBackWhatWasSaved)
{
    WriteFile(path, "[red]\npad = 0\n");
    keys[1][C_LEFT] = KEY_0_PAD;
    std::string why;
    ASSERT_TRUE(Save_keys(path.c_str(), keys, why)) << why;
    Outcome o = RunChild(dir.path, [&] {
        dup2(STDOUT_FILENO, STDERR_FILENO);
        snprintf(settings_file, sizeof settings_file, "%s", path.c_str());
        Settings_read();
        Controls_from_settings();
        printf("%s|%s|%d\n", keys_of(0).c_str(), keys_of(1).c_str(), control_pads[0]);
        return 0;
    });
    EXPECT_EQ(o.out, "LEFT RIGHT I DOWN ENTER L|0_PAD D W S TAB RCONTROL|0\n");
}

// A file that cannot be replaced is reported and stays as it was, with
// nothing left beside it; a new one keeps the old one's permissions.
TEST_F(KeyFile, AFileThatCannotBeWrittenIsReportedAndKept)
{
    WriteFile(path, "# mine\n");
    chmod(path.c_str(), 0600);
    std::string why;
    ASSERT_TRUE(Save_keys(path.c_str(), keys, why)) << why;
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    if (geteuid() != 0) { // root writes anywhere: the folder's mode holds nobody back
        WriteFile(path, "# mine\n");
        chmod(dir.path.c_str(), 0500);
        EXPECT_FALSE(Save_keys(path.c_str(), keys, why));
        EXPECT_FALSE(why.empty());
        chmod(dir.path.c_str(), 0700);
        EXPECT_EQ(ReadFile(path), "# mine\n");
    }
    // A folder in the way of the settings folder: neither made nor written.
    const std::string blocked = dir / "file-not-folder";
    WriteFile(blocked, "x");
    why.clear();
    EXPECT_FALSE(Save_keys((blocked + "/settings.cfg").c_str(), keys, why));
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(ReadFile(blocked), "x");
    // A settings file that is a folder: refused, nothing written beside it.
    const std::string folder = dir / "cfgdir";
    mkdir(folder.c_str(), 0755);
    why.clear();
    EXPECT_FALSE(Save_keys(folder.c_str(), keys, why));
    EXPECT_FALSE(why.empty());
    int left_over = 0;
    for (const char *name : {"settings.cfg.", "cfgdir."}) {
        const std::string cmd = "ls -a " + dir.path + " | grep -c '^" + name + "' > " + (dir / "count");
        if (system(cmd.c_str()) >= 0)
            left_over += atoi(ReadFile(dir / "count").c_str());
    }
    EXPECT_EQ(left_over, 0) << "a temporary file was left beside the settings";
}

// Whether path is there, and as what: 'f' a regular file, 'l' a link, 'p' a
// FIFO, 'c' a device, 'd' a folder, '-' nothing.
char kind(const std::string &path)
{
    struct stat st;
    if (lstat(path.c_str(), &st) != 0)
        return '-';
    return S_ISREG(st.st_mode)    ? 'f'
           : S_ISLNK(st.st_mode)  ? 'l'
           : S_ISFIFO(st.st_mode) ? 'p'
           : S_ISCHR(st.st_mode)  ? 'c'
           : S_ISDIR(st.st_mode)  ? 'd'
                                  : '?';
}

std::vector<std::string> names_in(const std::string &folder)
{
    std::vector<std::string> names;
    if (DIR *d = opendir(folder.c_str())) {
        while (const dirent *e = readdir(d))
            if (e->d_name[0] != '.')
                names.push_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Only a regular file or a new one takes the keys: anything else is refused,
// never opened in a way that waits or reads without end, and stays as it
// was, the reason given. Each save runs in a child that the alarm ends if
// the save never does.
TEST_F(KeyFile, NothingButARegularFileOrANewOneIsWritten)
{
    const std::string fifo = dir / "fifo.cfg", folder = dir / "folder.cfg", zero = dir / "zero",
                      null = dir / "null";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    // Copies of /dev/zero and /dev/null where the system lets the test make
    // device nodes (as root).
    const bool devices = mknod(zero.c_str(), S_IFCHR | 0666, makedev(1, 5)) == 0 &&
                         mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    const std::string to_fifo = dir / "to-fifo.cfg";
    ASSERT_EQ(symlink("fifo.cfg", to_fifo.c_str()), 0);
    struct Case {
        std::string path, why;
        char kind;
    };
    std::vector<Case> cases = {
        {fifo, "a FIFO, not a settings file", 'p'},
        {to_fifo, "a FIFO, not a settings file", 'l'},
        {folder, "a folder, not a settings file", 'd'},
    };
    if (devices) {
        cases.push_back({zero, "a character device, not a settings file", 'c'});
        cases.push_back({null, "a character device, not a settings file", 'c'});
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        const Outcome o = RunChild(dir.path, [&] {
            alarm(10);
            std::string why;
            const bool saved = Save_keys(c.path.c_str(), keys, why);
            printf("%s%s", saved ? "saved: " : "", why.c_str());
            return 0;
        });
        ASSERT_FALSE(o.crashed) << "the save never ended";
        EXPECT_EQ(o.out.find(c.why), 0u) << o.out;
        EXPECT_EQ(kind(c.path), c.kind);
    }
    EXPECT_EQ(kind(fifo), 'p');
    std::vector<std::string> expected = {"fifo.cfg", "folder.cfg", "to-fifo.cfg"};
    if (devices)
        expected = {"fifo.cfg", "folder.cfg", "null", "to-fifo.cfg", "zero"};
    EXPECT_EQ(names_in(dir.path), expected) << "something was written beside them";
}

// A settings file kept elsewhere by a symbolic link (dotfiles in a
// repository): the link stays, its target gets the keys, written whole
// beside it and renamed over it.
TEST_F(KeyFile, ALinkIsFollowedAndItsTargetReplaced)
{
    const std::string dotfiles = dir / "dotfiles", real = dotfiles + "/settings.cfg";
    ASSERT_EQ(mkdir(dotfiles.c_str(), 0755), 0);
    WriteFile(real, "# kept in git\n[display]\nmode = window\n");
    ASSERT_EQ(chmod(real.c_str(), 0640), 0);
    ASSERT_EQ(symlink("dotfiles/settings.cfg", (dir / "middle.cfg").c_str()), 0); // relative
    ASSERT_EQ(symlink((dir / "middle.cfg").c_str(), path.c_str()), 0);            // absolute, to a link
    // Left by killed saves, beside the file and beside the link.
    WriteFile(dotfiles + "/settings.cfg.Zy98Xw", "x");
    WriteFile(dir / "settings.cfg.Ab12Cd", "x");
    std::string why;
    ASSERT_TRUE(Save_keys(path.c_str(), keys, why)) << why;
    EXPECT_EQ(kind(path), 'l');
    EXPECT_EQ(kind(dir / "middle.cfg"), 'l');
    EXPECT_EQ(ReadFile(real), "# kept in git\n[display]\nmode = window\n\n[red]\n" + std::string(red_block) +
                                  "\n[green]\n" + green_block);
    struct stat st;
    ASSERT_EQ(stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(names_in(dir.path), (std::vector<std::string>{"dotfiles", "middle.cfg", "settings.cfg"}));
    EXPECT_EQ(names_in(dotfiles), (std::vector<std::string>{"settings.cfg"}));

    // A link to a file not made yet: made there.
    const std::string dangling = dir / "new-link.cfg";
    ASSERT_EQ(symlink("dotfiles/new.cfg", dangling.c_str()), 0);
    ASSERT_TRUE(Save_keys(dangling.c_str(), keys, why)) << why;
    EXPECT_EQ(kind(dangling), 'l');
    EXPECT_EQ(ReadFile(dotfiles + "/new.cfg"),
              "[red]\n" + std::string(red_block) + "\n[green]\n" + green_block);

    // A loop of links: refused.
    ASSERT_EQ(symlink("loop-b.cfg", (dir / "loop-a.cfg").c_str()), 0);
    ASSERT_EQ(symlink("loop-a.cfg", (dir / "loop-b.cfg").c_str()), 0);
    why.clear();
    EXPECT_FALSE(Save_keys((dir / "loop-a.cfg").c_str(), keys, why));
    EXPECT_EQ(why, strerror(ELOOP));
    EXPECT_EQ(kind(dir / "loop-a.cfg"), 'l');
}

// A save killed between writing its temporary file and the rename leaves
// that file beside the settings: the next save takes it away, and nothing
// else.
TEST_F(KeyFile, ATemporaryFileLeftByAKilledSaveGoesWithTheNextSave)
{
    WriteFile(path, "[display]\nmode = window\n");
    for (const char *name : {"settings.cfg.a8Kq2Z", "settings.cfg.ZZZZZZ", "settings.cfg.000111"})
        WriteFile(dir / name, "[red]\nleft = LEFT\n");
    // Not a save's: a word, a longer or shorter name, another file's, a folder.
    for (const char *name :
         {"settings.cfg.backup", "settings.cfg.a8Kq2Z1", "settings.cfg.a8Kq2", "other.cfg.a8Kq2Z"})
        WriteFile(dir / name, "mine");
    ASSERT_EQ(mkdir((dir / "settings.cfg.Q1w2E3").c_str(), 0755), 0);
    std::string why;
    ASSERT_TRUE(Save_keys(path.c_str(), keys, why)) << why;
    EXPECT_EQ(names_in(dir.path), (std::vector<std::string>{"other.cfg.a8Kq2Z", "settings.cfg",
                                                            "settings.cfg.Q1w2E3", "settings.cfg.a8Kq2",
                                                            "settings.cfg.a8Kq2Z1", "settings.cfg.backup"}));
    EXPECT_EQ(ReadFile(path),
              "[display]\nmode = window\n\n[red]\n" + std::string(red_block) + "\n[green]\n" + green_block);
}

} // namespace

// Keys come from the desktop by where they sit on the board: the designed
// keys are the same keys on every layout, and every key the game names has
// exactly one place.
TEST(KeyPlaces, EachScancodeIsOneKeyOfTheGame)
{
    struct Case {
        int scancode, code;
    } const cases[] = {
        {SDL_SCANCODE_W, KEY_W},          {SDL_SCANCODE_A, KEY_A},
        {SDL_SCANCODE_S, KEY_S},          {SDL_SCANCODE_D, KEY_D},
        {SDL_SCANCODE_Q, KEY_Q},          {SDL_SCANCODE_SEMICOLON, KEY_COLON},
        {SDL_SCANCODE_RETURN, KEY_ENTER}, {SDL_SCANCODE_KP_ENTER, KEY_ENTER_PAD},
        {SDL_SCANCODE_LEFT, KEY_LEFT},    {SDL_SCANCODE_RCTRL, KEY_RCONTROL},
        {SDL_SCANCODE_RALT, KEY_ALTGR},   {SDL_SCANCODE_NONUSBACKSLASH, KEY_BACKSLASH2},
        {SDL_SCANCODE_KP_0, KEY_0_PAD},   {SDL_SCANCODE_F12, KEY_F12},
        {SDL_SCANCODE_GRAVE, KEY_TILDE},  {SDL_SCANCODE_UNKNOWN, 0},
        {SDL_SCANCODE_MUTE, 0},           {-1, 0},
        {SDL_NUM_SCANCODES, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Sys_Key_of_scancode(c.scancode), c.code) << "scancode " << c.scancode;
    // Every named key is reached from one place on the board, and no two
    // places give one key.
    int places[KEY_MAX] = {};
    for (int s = 0; s < SDL_NUM_SCANCODES; s++)
        if (const int k = Sys_Key_of_scancode(s))
            places[k]++;
    for (int k = 1; k < KEY_MAX; k++) {
        if (Sys_Key_name(k)) {
            EXPECT_EQ(places[k], 1) << Sys_Key_name(k);
        }
    }
    // With no desktop's layout to ask, the designed names.
    EXPECT_STREQ(Sys_Key_shown(KEY_COLON), "Colon");
    EXPECT_STREQ(Sys_Key_shown(KEY_L), "L");
}

// What the desktop sends: a key held by its place, the text it typed into
// the key buffer (a name in the setup dialog, UTF-8 with capitals, dead keys
// and compose giving text with no key of their own), a key that types
// nothing as the library's keyboard gave it, and the release.
TEST(KeyPlaces, DesktopKeysAndTypedTextReachTheGame)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    clear_keybuf();
    // As in the game, where no keyboard driver runs (the buffer is read first).
    install_keyboard_hooks(nullptr, [] { return 0; });
    auto key_event = [](Uint32 type, SDL_Scancode sc, SDL_Keycode sym) {
        SDL_Event e = {};
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = sc;
        e.key.keysym.sym = sym;
        SDL_PushEvent(&e);
    };
    auto text = [](const char *utf8) {
        SDL_Event e = {};
        e.type = SDL_TEXTINPUT;
        snprintf(e.text.text, sizeof e.text.text, "%s", utf8);
        SDL_PushEvent(&e);
    };
    // Q on an AZERTY board types "A": the key is Q's place, the text "A".
    key_event(SDL_KEYDOWN, SDL_SCANCODE_Q, 'a');
    text("A");
    key_event(SDL_KEYDOWN, SDL_SCANCODE_APOSTROPHE, 0x00e4);
    text("\xc3\x84");                 // Ä
    text("\xc3\xb6\xc3\xa9\xc3\x9f"); // ö é ß from an input method at once
    key_event(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN);
    key_event(SDL_KEYDOWN, SDL_SCANCODE_W, 'w');
    Sys_Input_read();
    EXPECT_TRUE(key[KEY_Q]);
    EXPECT_TRUE(key[KEY_W]);
    EXPECT_FALSE(key[KEY_A]);
    struct Typed {
        int c, scancode;
    } const wanted[] = {{'A', KEY_Q}, {0xc4, KEY_QUOTE}, {0xf6, 0}, {0xe9, 0},
                        {0xdf, 0},    {'\r', KEY_ENTER}, {0, KEY_W}};
    for (const Typed &t : wanted) {
        ASSERT_TRUE(keypressed());
        int scancode = -1;
        EXPECT_EQ(ureadkey(&scancode), t.c);
        EXPECT_EQ(scancode, t.scancode);
    }
    EXPECT_FALSE(keypressed());
    // Shift, Alt, Control and the locks alone are held, never typed: Alt
    // before Alt+Enter passes no "Press any key".
    const SDL_Scancode held_only[] = {SDL_SCANCODE_LALT, SDL_SCANCODE_RSHIFT, SDL_SCANCODE_RCTRL,
                                      SDL_SCANCODE_CAPSLOCK};
    for (SDL_Scancode sc : held_only)
        key_event(SDL_KEYDOWN, sc, SDL_GetKeyFromScancode(sc));
    Sys_Input_read();
    EXPECT_TRUE(key[KEY_ALT]);
    EXPECT_TRUE(key[KEY_RSHIFT]);
    EXPECT_TRUE(key[KEY_RCONTROL]);
    EXPECT_FALSE(keypressed());
    for (SDL_Scancode sc : held_only)
        key_event(SDL_KEYUP, sc, SDL_GetKeyFromScancode(sc));
    key_event(SDL_KEYUP, SDL_SCANCODE_Q, 'a');
    key_event(SDL_KEYUP, SDL_SCANCODE_W, 'w');
    Sys_Input_read();
    EXPECT_FALSE(key[KEY_Q]);
    EXPECT_FALSE(key[KEY_W]);
    EXPECT_FALSE(keypressed()); // a release types nothing
    install_keyboard_hooks(nullptr, nullptr);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}
