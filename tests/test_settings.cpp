// The command line and the settings file: every setting and value, what is
// refused, which wins, where the file is looked for, and files that cannot
// be read.
#include "tests/fixture.h"
#include "tests/files.h"
#include "tests/startup_files.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "shell/settings.h"

using startup_files::Outcome;
using startup_files::RunChild;
using startup_files::WriteFile;

namespace {

// Restores an environment variable as it was.
struct EnvKeep {
    // The value is copied into a string because the text getenv points to may change with the next
    // setenv.
    std::string name, value;
    // Kept apart from the value, since a variable that is unset and one that is set to nothing
    // both leave value empty, and the destructor has to put back the right one of the two.
    bool had;
    explicit EnvKeep(const char *n) : name(n), had(getenv(n) != nullptr) { value = had ? getenv(n) : ""; }
    ~EnvKeep() { had ? setenv(name.c_str(), value.c_str(), 1) : unsetenv(name.c_str()); }
};

// What a command line led to. The status is -1 when the game is to go on, 0 when the option was
// answered and there is nothing more to do, and 2 when the line was refused.
struct Answer {
    int status;
    std::string out, err;
};

// Calls the parser as main would, with the arguments taken by value so that their characters can
// be handed over as writable char pointers.
Answer command_line(std::vector<std::string> args)
{
    // Takes the place of argv[0], so the tests list just the options themselves. It has to go in
    // before the pointers are gathered, because inserting moves the strings.
    args.insert(args.begin(), "vennaroikka");
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    // The closing null that argv has by the C standard. It is not counted: the count passed on
    // comes from args, not from argv.
    argv.push_back(nullptr);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Answer r;
    r.status = Settings_command_line(static_cast<int>(args.size()), argv.data());
    r.out = testing::internal::GetCapturedStdout();
    r.err = testing::internal::GetCapturedStderr();
    return r;
}

// Reads the file named (or the default place when empty); returns stderr.
std::string read_file(const std::string &path)
{
    // An empty path leaves settings_file alone, so the reading uses what --config put there, or
    // the default place after Settings_defaults.
    if (!path.empty())
        snprintf(settings_file, sizeof settings_file, "%s", path.c_str());
    testing::internal::CaptureStderr();
    Settings_read();
    return testing::internal::GetCapturedStderr();
}

// Setting gives null for a name it does not know, and a std::string must not be made from null, so
// this form suits only settings that exist.
std::string mode()
{
    return Setting("display", "mode");
}
// Gives "" as long as neither the file nor the command line has set a scale.
std::string scale()
{
    return Setting("display", "scale");
}

// Counts line ends, so text after the last newline is not counted. A warning must therefore end in
// a newline to be seen as a line.
int lines(const std::string &s)
{
    int n = 0;
    for (char c : s)
        n += c == '\n';
    return n;
}

// The settings are global to the process, so each test starts from the defaults and puts them back
// afterwards; otherwise a mode set in one test would still hold in the next.
class Settings : public ::testing::Test {
protected:
    void SetUp() override
    {
        Headless();
        Settings_defaults();
    }
    void TearDown() override { Settings_defaults(); }
    TempDir dir;
};

TEST_F(Settings, DefaultsAreTheGameAsMade)
{
    EXPECT_EQ(mode(), "auto");
    EXPECT_EQ(scale(), "") << "auto in full screen, 1 otherwise";
    // Null says that there is no such setting or section, unlike the scale above, which exists and
    // has an empty value.
    EXPECT_EQ(Setting("display", "colour"), nullptr);
    EXPECT_EQ(Setting("nothing", "mode"), nullptr);
    const char *const names[] = {"left", "right", "thrust", "reverse", "missile", "phaser"};
    const char *const red[] = {"LEFT", "RIGHT", "UP", "DOWN", "ENTER", "L"};
    const char *const green[] = {"A", "D", "W", "S", "TAB", "Q"};
    // The three arrays go together by index: for c = 4, missile is ENTER for red and TAB for
    // green. A new control needs an entry in all three and a higher bound here.
    for (int c = 0; c < 6; c++) {
        EXPECT_STREQ(Setting("red", names[c]), red[c]);
        EXPECT_STREQ(Setting("green", names[c]), green[c]);
    }
    EXPECT_STREQ(Setting("red", "pad"), "1");
    EXPECT_STREQ(Setting("green", "pad"), "2");
    EXPECT_STREQ(Setting("green", "rumble"), "on");
    EXPECT_STREQ(Setting("bot", "skill"), "designed");
}

TEST_F(Settings, CommandLineOptions)
{
    // Rows with status -1 give the mode and scale expected afterwards. Rows with status 2 leave
    // both null, as a refused line is judged by its message alone. Where two options contradict
    // each other the later one wins: --fullscreen and then --window gives window.
    struct Case {
        std::vector<std::string> args;
        int status;
        const char *mode, *scale;
        const char *err; // in the one line on stderr; null for none
    } const cases[] = {
        {{}, -1, "auto", "", nullptr},
        {{"--window"}, -1, "window", "", nullptr},
        {{"--fullscreen"}, -1, "fullscreen", "", nullptr},
        {{"--fullscreen", "--window"}, -1, "window", "", nullptr},
        {{"--scale", "auto"}, -1, "auto", "auto", nullptr},
        {{"--scale", "fit"}, -1, "auto", "fit", nullptr},
        {{"--scale", "1"}, -1, "auto", "1", nullptr},
        {{"--scale", "4"}, -1, "auto", "4", nullptr},
        {{"--window", "--scale", "3"}, -1, "window", "3", nullptr},
        {{"--scale", "5"}, 2, nullptr, nullptr, "'5'"},
        {{"--scale", "0"}, 2, nullptr, nullptr, "'0'"},
        {{"--scale", "2x"}, 2, nullptr, nullptr, "'2x'"},
        {{"--scale", ""}, 2, nullptr, nullptr, "''"},
        {{"--scale"}, 2, nullptr, nullptr, "'--scale' needs a value"},
        {{"--config"}, 2, nullptr, nullptr, "'--config' needs a file"},
        {{"--bot", "hard"}, -1, "auto", "", nullptr},
        {{"--bot", "clever"}, 2, nullptr, nullptr, "bad value for '--bot': 'clever'"},
        {{"--bot"}, 2, nullptr, nullptr, "'--bot' needs a value"},
        {{"--windowed"}, 2, nullptr, nullptr, "unknown option '--windowed'"},
        {{"-w"}, 2, nullptr, nullptr, "unknown option '-w'"},
        {{"window"}, 2, nullptr, nullptr, "unknown option 'window'"},
    };
    for (const Case &c : cases) {
        // Without this, a --window from an earlier row would still hold in the rows after it.
        Settings_defaults();
        std::string shown;
        for (const std::string &a : c.args)
            shown += a + " ";
        SCOPED_TRACE(shown);
        const Answer r = command_line(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, "");
        if (c.err) {
            // A refused line gives exactly one line on stderr, which quotes what was wrong and
            // points to --help.
            EXPECT_EQ(lines(r.err), 1) << r.err;
            EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
            EXPECT_NE(r.err.find("--help"), std::string::npos) << "a hint to --help: " << r.err;
        } else {
            EXPECT_EQ(r.err, "");
            // A std::string against a char pointer compares the text. The pointer must not be
            // null, which holds because the rows without an err text all name a mode and a scale.
            EXPECT_EQ(mode(), c.mode);
            EXPECT_EQ(scale(), c.scale);
        }
    }
}

TEST_F(Settings, HelpAndVersionAnswerOnStdout)
{
    Answer r = command_line({"--help"});
    EXPECT_EQ(r.status, 0);
    // rfind with position 0 can match only at the very start, so this asks whether the text begins
    // with the usage line.
    EXPECT_EQ(r.out.rfind("Usage: vennaroikka", 0), 0u) << r.out;
    for (const char *option :
         {"--window", "--fullscreen", "--scale auto|fit|1|2|3|4", "--config FILE", "--version"})
        EXPECT_NE(r.out.find(option), std::string::npos) << option;
    EXPECT_EQ(r.err, "");
    r = command_line({"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "vennaroikka 1.2\n");
    // Answered before a later option is looked at.
    EXPECT_EQ(command_line({"--version", "--bogus"}).status, 0);
}

TEST_F(Settings, EveryValueOfTheFile)
{
    // Names of sections and settings are matched whatever their case, but a value keeps its
    // spelling: MODE = Window is taken and reads back as "Window". A byte order mark, CRLF line
    // ends, blanks around a value and a comment after it are all left out of what is stored.
    struct Case {
        const char *text;
        const char *mode, *scale;
        const char *warning; // in stderr; null for none
    } const cases[] = {
        {"[display]\nmode = window\n", "window", "", nullptr},
        {"[display]\nmode = fullscreen\nscale = fit\n", "fullscreen", "fit", nullptr},
        {"[display]\nmode = auto\nscale = auto\n", "auto", "auto", nullptr},
        {"[display]\nscale = 1\n", "auto", "1", nullptr},
        {"[display]\nscale = 2\n", "auto", "2", nullptr},
        {"[display]\nscale = 3\n", "auto", "3", nullptr},
        {"[display]\nscale = 4\n", "auto", "4", nullptr},
        {"[Display]\nMODE = Window\n", "Window", "", nullptr},
        {"# a comment\n[display]\n  mode   =   window   # mine\n", "window", "", nullptr},
        {"[display]\r\nmode = window\r\n", "window", "", nullptr},
        {"[display]\nmode = big\n", "auto", "",
         "[display] mode = big: not one of auto|window|fullscreen, using auto"},
        {"[display]\nmode =\n", "auto", "", "[display] mode = : not one of"},
        {"[display]\nscale = 5\n", "auto", "", "[display] scale = 5: not one of auto|fit|1|2|3|4"},
        {"[display]\nscale = 1.5\n", "auto", "", "[display] scale = 1.5"},
        {"[display]\nscale = -1\n", "auto", "", "[display] scale = -1"},
        {"[display]\nmodes = window\n", "auto", "", "[display] modes = window: no such setting"},
        {"[dispaly]\nmode = window\n", "auto", "", "[dispaly]: no such section (did you mean [display]?)"},
        {"\xEF\xBB\xBF[display]\nmode = window\n", "window", "", nullptr},
        {"\xEF\xBB\xBF[display]\r\nscale = 2\r\n", "auto", "2", nullptr},
        {"# V\xC3\xA4in\xC3\xA4m\xC3\xB6inen \xE2\x9C\x93 \xF0\x9D\x84\x9E\n[display]\nmode = window\n",
         "window", "", nullptr},
        {"[display]\nmode = window \t \t\nscale = 3\t\n", "window", "3", nullptr},
        {"[network]\nport = 1\n", "auto", "", "[network]: a section this version does not have"},
        {"mode = window\n", "auto", "", "mode: a setting outside any section"},
        {"[display]\nmode = big\nscale = 9\nmode2 = 1\n", "auto", "", "[display] scale = 9"},
    };
    const std::string path = dir / "settings.cfg";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // The rows share one file and one set of settings, so both are put back to a known state
        // before the next text is read.
        Settings_defaults();
        WriteFile(path, c.text);
        const std::string err = read_file(path);
        EXPECT_EQ(mode(), c.mode);
        EXPECT_EQ(scale(), c.scale);
        if (!c.warning) {
            EXPECT_EQ(err, "");
            continue;
        }
        // Looks for one fragment, not for the whole output: the last row has three mistakes, and
        // just the one about the scale is checked.
        EXPECT_NE(err.find(c.warning), std::string::npos) << err;
        // The output has to begin with the program's name and the file's path, so that a user
        // knows which file to mend.
        EXPECT_EQ(err.rfind("vennaroikka: " + path + ": ", 0), 0u) << "names the file: " << err;
    }
}

// The example installed beside the game, every line it offers taken in.
TEST_F(Settings, TheInstalledExampleReadsWithoutAWarning)
{
    std::string text =
        startup_files::ReadFile(std::string(VENNAROIKKA_SOURCE_DIR) + "/shell/install/settings.cfg");
    // Turns the offers into real settings by erasing their leading #, so "#mode = window" becomes
    // "mode = window". Lines that start with "## " are prose and stay. The " = " must come before
    // the line's end, or a prose line followed by a setting would match; where none is left, find
    // gives npos and the test is false.
    size_t taken = 0;
    for (size_t at = 0; (at = text.find("\n#", at)) != std::string::npos; at++)
        if (text.compare(at + 2, 2, "# ") != 0 && text.find(" = ", at) < text.find('\n', at + 1)) {
            text.erase(at + 1, 1);
            taken++;
        }
    // A lower bound, so that a change in the example's layout which keeps the search from matching
    // fails here instead of leaving lines untried. Adding offers does not break it.
    ASSERT_GE(taken, 17u);
    const std::string path = dir / "settings.cfg";
    WriteFile(path, text);
    Settings_defaults();
    EXPECT_EQ(read_file(path), "");
    EXPECT_EQ(mode(), "window");
    EXPECT_EQ(scale(), "2");
    EXPECT_STREQ(Setting("red", "missile"), "ENTER");
    EXPECT_STREQ(Setting("green", "pad"), "2");
    EXPECT_STREQ(Setting("bot", "skill"), "normal");
}

TEST_F(Settings, CommandLineWinsOverTheFileWhichWinsOverTheDefaults)
{
    const std::string path = dir / "mine.cfg";
    WriteFile(path, "[display]\nmode = fullscreen\nscale = 3\n");
    // The command line is taken in first and the file read after it, as the later source. What the
    // command line set must survive that reading.
    ASSERT_EQ(command_line({"--window", "--config", path}).status, -1);
    EXPECT_EQ(read_file(""), "");
    EXPECT_EQ(mode(), "window") << "the command line";
    EXPECT_EQ(scale(), "3") << "the file";

    Settings_defaults();
    // Here the option that wins comes after --config, where above it came before; the order of the
    // two must not matter.
    ASSERT_EQ(command_line({"--config", path, "--scale", "fit"}).status, -1);
    read_file("");
    EXPECT_EQ(mode(), "fullscreen");
    EXPECT_EQ(scale(), "fit");
    // A value the command line set is not warned of when the file's is bad.
    Settings_defaults();
    WriteFile(path, "[display]\nscale = 9\n");
    command_line({"--config", path, "--scale", "2"});
    EXPECT_EQ(read_file(""), "");
    EXPECT_EQ(scale(), "2");
}

TEST_F(Settings, FileIsLookedForUnderXdgConfigHomeElseHome)
{
    // Made before the first ASSERT, so that both variables are restored even when the test leaves
    // early.
    EnvKeep xdg("XDG_CONFIG_HOME"), home("HOME");
    const std::string config = dir / "config", homedir = dir / "home";
    // Listed with parents before children, because mkdir makes just one level at a time.
    for (const std::string &d :
         {config, config + "/vennaroikka", homedir, homedir + "/.config", homedir + "/.config/vennaroikka"})
        ASSERT_EQ(mkdir(d.c_str(), 0755), 0) << d;
    // The two files hold different modes, so the mode alone tells which of them was read.
    WriteFile(config + "/vennaroikka/settings.cfg", "[display]\nmode = window\n");
    WriteFile(homedir + "/.config/vennaroikka/settings.cfg", "[display]\nmode = fullscreen\n");
    // HOME stays set for all rows, so the first row also shows that XDG_CONFIG_HOME comes before
    // it.
    setenv("HOME", homedir.c_str(), 1);
    struct Case {
        // An empty value is expected to act like an unset one: both fall back to .config under
        // HOME.
        const char *xdg; // null: unset
        std::string file;
        const char *mode;
    } const cases[] = {
        {config.c_str(), config + "/vennaroikka/settings.cfg", "window"},
        {"", homedir + "/.config/vennaroikka/settings.cfg", "fullscreen"},
        {nullptr, homedir + "/.config/vennaroikka/settings.cfg", "fullscreen"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.xdg ? std::string("XDG_CONFIG_HOME=") + c.xdg : "XDG_CONFIG_HOME unset");
        Settings_defaults();
        c.xdg ? setenv("XDG_CONFIG_HOME", c.xdg, 1) : unsetenv("XDG_CONFIG_HOME");
        EXPECT_EQ(read_file(""), "");
        // After a reading from the default place, settings_file holds the path that was worked
        // out.
        EXPECT_EQ(std::string(settings_file), c.file);
        EXPECT_EQ(mode(), c.mode);
    }
    // No file there: the defaults, and not a word.
    Settings_defaults();
    // The folder does not exist. That is the ordinary case of a player without a settings file, so
    // it has to stay silent, unlike a missing file named with --config.
    setenv("XDG_CONFIG_HOME", (dir / "nothing").c_str(), 1);
    EXPECT_EQ(read_file(""), "");
    EXPECT_EQ(mode(), "auto");
}

// Each misspelt section is offered the nearest name the game has.
TEST_F(Settings, AMisspeltSectionIsOfferedTheNearestName)
{
    // The rows try letters that are swapped, left out, doubled or wrong, and a different case.
    // They also mark the limit: "r" is still near enough to red, while "q" and "xyz" are near
    // nothing and get the plain message.
    struct Case {
        const char *section;
        const char *meant; // null: no section near enough
    } const cases[] = {
        {"gren", "green"},    {"gree", "green"},      {"greeen", "green"},   {"rde", "red"}, {"reds", "red"},
        {"Rad", "red"},       {"dispaly", "display"}, {"dsplay", "display"}, {"bto", "bot"}, {"brd", "bot"},
        {"network", nullptr}, {"xyz", nullptr},       {"r", "red"},          {"q", nullptr},
    };
    const std::string path = dir / "settings.cfg";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.section);
        Settings_defaults();
        WriteFile(path, std::string("[") + c.section + "]\nmode = window\n");
        const std::string err = read_file(path);
        // The setting below the unknown section must not add a warning of its own.
        EXPECT_EQ(lines(err), 1) << err;
        if (c.meant)
            EXPECT_NE(err.find(std::string("no such section (did you mean [") + c.meant + "]?)"),
                      std::string::npos)
                << err;
        else
            EXPECT_NE(err.find("a section this version does not have"), std::string::npos) << err;
    }
}

// A file of many mistakes: twenty warnings, then one line with how many
// more there were; a long name or value is echoed cut short.
TEST_F(Settings, WarningsStopAfterTwentyAndLongTextsAreCut)
{
    std::string text = "[display]\nmode = window\n";
    // Thirty unknown names and the five unknown sections below make 35 warnings. The first twenty,
    // k0 to k19, are shown and the other 15 are counted in one closing line, 21 lines in all.
    for (int i = 0; i < 30; i++)
        text += "k" + std::to_string(i) + " = 1\n";
    for (int i = 0; i < 5; i++)
        text += "[s" + std::to_string(i) + "]\n";
    const std::string path = dir / "settings.cfg";
    WriteFile(path, text);
    std::string err = read_file(path);
    EXPECT_EQ(lines(err), 21) << err;
    EXPECT_NE(err.find("[display] k19 = 1: no such setting"), std::string::npos) << err;
    EXPECT_EQ(err.find("k20"), std::string::npos) << err;
    EXPECT_NE(err.find(": 15 more warnings not shown\n"), std::string::npos) << err;
    EXPECT_EQ(mode(), "window") << "a good value among them still counts";

    // Exactly twenty: no count line.
    Settings_defaults();
    // The edge of the limit: with nothing held back, a line saying that 0 more were not shown
    // would be wrong.
    text = "[display]\n";
    for (int i = 0; i < 20; i++)
        text += "k" + std::to_string(i) + " = 1\n";
    WriteFile(path, text);
    EXPECT_EQ(lines(read_file(path)), 20);

    // At most 40 bytes are echoed, followed by the full length. In the last row the 39 x are
    // followed by two letters of two bytes each, 43 bytes in all; the first letter would take up
    // bytes 40 and 41, so the cut falls after 39.
    struct Case {
        std::string text, shown;
    } const cases[] = {
        {"[display]\nmode = " + std::string(10000, 'x') + "\n",
         "mode = " + std::string(40, 'x') + "... (10000 bytes)"},
        {"[display]\n" + std::string(5000, 'k') + " = 1\n", std::string(40, 'k') + "... (5000 bytes) = 1"},
        {"[" + std::string(3000, 's') + "]\n", "[" + std::string(40, 's') + "... (3000 bytes)]"},
        // Cut before a character, not inside it.
        {"[display]\nmode = " + std::string(39, 'x') + "\xC3\xA4\xC3\xA4\n",
         "mode = " + std::string(39, 'x') + "... (43 bytes)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown);
        Settings_defaults();
        WriteFile(path, c.text);
        err = read_file(path);
        EXPECT_EQ(lines(err), 1);
        EXPECT_NE(err.find(c.shown), std::string::npos) << err;
        // Bounds the whole line, path included, so that a long text cannot slip in at some other
        // place in the message.
        EXPECT_LT(err.size(), 200u) << err;
    }
}

// Reads path in a child that the alarm ends if the reading never does;
// what it warned and the display mode then in force come back.
Outcome read_in_child(const std::string &folder, const std::string &path)
{
    return RunChild(folder, [&] {
        // The default action of SIGALRM ends the process, so a reading that loops forever costs
        // twenty seconds and shows as a crash of the child, while the test program itself goes on.
        alarm(20);
        const std::string err = read_file(path);
        // The warning and the mode go out together, because the child's settings are its own copy
        // and the parent cannot look at them.
        printf("%smode %s\n", err.c_str(), mode().c_str());
        return 0;
    });
}

// Bytes the library's reader must never see (some send it into a loop that
// never ends): the whole file is refused with one line and the defaults hold.
TEST_F(Settings, FilesThatAreNotUtf8TextOrTooLargeAreRefusedWhole)
{
    // A valid setting that differs from the default. If the mode is still auto afterwards, the
    // file was refused as a whole, even where the bad bytes come after this line.
    const std::string good = "[display]\nmode = window\n";
    // Positions count from 1: after "x=" the bad byte is byte 3. In the latin-1 row, 24 bytes of
    // good text and the 10 of "# latin-1 " put it at byte 35. The last row comes to 65537 bytes,
    // one more than 64 KB.
    struct Case {
        std::string text, why;
    } const cases[] = {
        {"x=\xFD\x80\x80\x80\x80\x80\n" + good, "not UTF-8 text at byte 3"},
        {good + "# \xFD\x80\x80\x80\x80\x80\n", "not UTF-8 text"}, // six bytes, in a comment
        {good + "# \xF8\x88\x80\x80\x80\n", "not UTF-8 text"},     // five bytes
        {good + "# \xC0\xAF\n", "not UTF-8 text"},                 // '/' in two bytes
        {good + "# \xE0\x80\xAF\n", "not UTF-8 text"},             // in three
        {good + "# \xF0\x80\x80\xAF\n", "not UTF-8 text"},         // in four
        {good + "# \xED\xA0\x80\n", "not UTF-8 text"},             // a surrogate
        {good + "# \xF4\x90\x80\x80\n", "not UTF-8 text"},         // past U+10FFFF
        {good + "# \x80\n", "not UTF-8 text"},                     // a stray continuation byte
        {good + "# \xE2\x82\n", "not UTF-8 text"},                 // cut short
        {good + "# \xE2\x82", "not UTF-8 text"},                   // cut short by the end
        {good + "# \xFE\xFF\n", "not UTF-8 text"},
        {good + "# latin-1 \xE4\n", "not UTF-8 text at byte " + std::to_string(good.size() + 11)},
        {good + "# \x7F\n", "a control byte"},
        {good + std::string(64 * 1024 - good.size(), '#') + "\n", "larger than 64 KB"},
    };
    const std::string path = dir / "settings.cfg";
    for (const Case &c : cases) {
        // Shows just the first 60 bytes, with unprintable ones escaped, to keep raw bytes and a
        // text of 64 KB out of the test's log.
        SCOPED_TRACE(testing::PrintToString(c.text.substr(0, 60)));
        WriteFile(path, c.text);
        const Outcome o = read_in_child(dir.path, path);
        ASSERT_FALSE(o.crashed) << "the reading never ended";
        // Left open after the reason, since some rows give it without the byte position that
        // follows in the message.
        const std::string start = "vennaroikka: " + path + ": cannot be read as a settings file (" + c.why;
        const std::string end = "), using the defaults\nmode auto\n";
        EXPECT_EQ(o.out.rfind(start, 0), 0u) << o.out;
        EXPECT_GE(o.out.size(), end.size());
        // The min keeps the subtraction from wrapping round when the output is shorter than the
        // expected end; substr would throw for such a start, where this reports a plain mismatch.
        EXPECT_EQ(o.out.substr(o.out.size() - std::min(o.out.size(), end.size())), end) << o.out;
        // One line for the warning and one for the mode.
        EXPECT_EQ(lines(o.out), 2) << o.out;
    }
    // Up to 64 KB is read.
    WriteFile(path, good + std::string(64 * 1024 - good.size() - 1, '#') + "\n");
    // Exactly 65536 bytes with the newline, the largest size taken. The setting at the top counts
    // and there is no warning.
    EXPECT_EQ(read_in_child(dir.path, path).out, "mode window\n");
}

// The file given cannot be read: one warning, and the defaults hold.
void expect_unreadable(const std::string &path)
{
    // Starts from the defaults, so that the mode and scale checked below cannot be left over from
    // an earlier reading.
    Settings_defaults();
    const std::string err = read_file(path);
    EXPECT_EQ(lines(err), 1) << err;
    EXPECT_NE(err.find(path + ": cannot be read"), std::string::npos) << err;
    EXPECT_EQ(mode(), "auto");
    EXPECT_EQ(scale(), "");
}

TEST_F(Settings, UnreadableFilesWarnOnceAndTheDefaultsHold)
{
    // On Linux a folder can be opened for reading and fail only at the read itself, so a
    // successful open is not enough to tell that there is a file.
    const std::string folder = dir / "a-folder.cfg";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    expect_unreadable(folder);

    const std::string junk = dir / "junk.cfg";
    std::string bytes = "[display]\nmode = window\n";
    // All 256 byte values in order, after a setting that would be valid by itself.
    for (int i = 0; i < 256; i++)
        bytes += static_cast<char>(i);
    WriteFile(junk, bytes);
    expect_unreadable(junk);

    const std::string nul = dir / "nul.cfg";
    // The length is given because the text holds a null byte: 24 bytes of settings and the null
    // make 25. Without it the string would end before the very byte the test is about.
    WriteFile(nul, std::string("[display]\nmode = window\n\0", 25));
    expect_unreadable(nul);
}

// A file that is there but cannot be reached warns once, whether named on
// the command line or looked for in the default place; a default place with
// no file stays silent (above).
TEST_F(Settings, AFileThatCannotBeReachedWarnsOnce)
{
    const std::string loop = dir / "loop.cfg", other = dir / "other.cfg";
    // Two links that point at each other, so the path never comes to a file.
    ASSERT_EQ(symlink(other.c_str(), loop.c_str()), 0);
    ASSERT_EQ(symlink(loop.c_str(), other.c_str()), 0);
    expect_unreadable(loop);
    WriteFile(dir / "a-file", "x");
    // The path leads through an ordinary file as if it were a folder, which is a different failure
    // from a missing file.
    expect_unreadable(dir / "a-file/settings.cfg");

    // In the first path the folder is missing as well, in the second just the file. Both were
    // asked for by name, so both must be reported.
    for (const std::string &missing : {std::string("/nonexistent/x.cfg"), dir / "missing.cfg"}) {
        SCOPED_TRACE(missing);
        Settings_defaults();
        ASSERT_EQ(command_line({"--config", missing}).status, -1);
        const std::string err = read_file("");
        EXPECT_EQ(
            err, "vennaroikka: " + missing +
                     ": cannot be read as a settings file (No such file or directory), using the defaults\n");
    }
    // The key setup makes the file it is given.
    Settings_defaults();
    // The same missing file as above, but with --setup-keys its absence is expected, so there must
    // be no warning.
    ASSERT_EQ(command_line({"--setup-keys", "--config", dir / "missing.cfg"}).status, -1);
    EXPECT_EQ(read_file(""), "");

    EnvKeep xdg("XDG_CONFIG_HOME");
    ASSERT_EQ(mkdir((dir / "vennaroikka").c_str(), 0755), 0);
    // A relative link is resolved from the folder it lies in, so this one points to itself.
    // Something does exist at the default place, and that is why the silence for a missing file
    // does not apply.
    ASSERT_EQ(symlink("settings.cfg", (dir / "vennaroikka/settings.cfg").c_str()), 0);
    setenv("XDG_CONFIG_HOME", dir.path.c_str(), 1);
    Settings_defaults();
    const std::string err = read_file("");
    EXPECT_EQ(lines(err), 1) << err;
    EXPECT_NE(err.find("settings.cfg: cannot be read as a settings file (Too many levels of symbolic links)"),
              std::string::npos)
        << err;
}

// Run as root, a file without read permission still opens, and a folder
// without search permission is still searched; the test reads them as a user
// without rights, in a child process of its own.
TEST_F(Settings, FileWithoutReadOrFolderWithoutSearchPermissionWarnsOnce)
{
    const std::string path = dir / "locked.cfg", folder = dir / "closed", inside = folder + "/settings.cfg";
    WriteFile(path, "[display]\nmode = window\n");
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    WriteFile(inside, "[display]\nmode = window\n");
    // Read permission without search permission: the names in the folder can be listed, but no
    // file in it can be opened. Done after the file inside is written, as it would stop that too.
    ASSERT_EQ(chmod(folder.c_str(), 0644), 0);
    // The other user has to get through this folder to reach the two paths. Otherwise the refusal
    // would come from here and not from the permissions under test.
    ASSERT_EQ(chmod(dir.path.c_str(), 0755), 0);
    for (const std::string &p : {path, inside}) {
        SCOPED_TRACE(p);
        // An ordinary user is already refused by these permissions, so no child is needed.
        if (geteuid() != 0) {
            expect_unreadable(p);
            continue;
        }
        // The child gets a copy of whatever output is still buffered and could write it a second
        // time.
        fflush(nullptr);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The group goes first: once the user id is given up, the process no longer has the
            // right to change its group.
            if (setgid(65534) != 0 || setuid(65534) != 0)
                _exit(3);
            const std::string err = read_file(p);
            const bool ok = lines(err) == 1 && err.find(p + ": cannot be read") != std::string::npos &&
                            err.find("Permission denied") != std::string::npos && mode() == "auto";
            // The result goes back as an exit status, since a failed EXPECT in the child would not
            // reach the parent's test results. _exit also skips the exit handlers and destructors,
            // so the child does not tidy up things that the parent still uses.
            _exit(ok ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // The exit status means something only if the child ended by itself and not by a signal.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "3: could not become another user";
    }
    // Without search permission an ordinary user could not delete the file inside, and the folder
    // would be left behind.
    chmod(folder.c_str(), 0755);
}

} // namespace
