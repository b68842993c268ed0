// The command line and the settings file: every setting and value, what is
// refused, which wins, where the file is looked for, and files that cannot
// be read.
#include "tests/fixture.h"
#include "tests/files.h"
#include "tests/startup_files.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "shell/settings.h"

using startup_files::WriteFile;

namespace {

// Restores an environment variable as it was.
struct EnvKeep {
    std::string name, value;
    bool had;
    explicit EnvKeep(const char *n) : name(n), had(getenv(n) != nullptr) { value = had ? getenv(n) : ""; }
    ~EnvKeep() { had ? setenv(name.c_str(), value.c_str(), 1) : unsetenv(name.c_str()); }
};

struct Answer {
    int status;
    std::string out, err;
};

Answer command_line(std::vector<std::string> args)
{
    args.insert(args.begin(), "vennaroikka");
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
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
    if (!path.empty())
        snprintf(settings_file, sizeof settings_file, "%s", path.c_str());
    testing::internal::CaptureStderr();
    Settings_read();
    return testing::internal::GetCapturedStderr();
}

std::string mode() { return Setting("display", "mode"); }
std::string scale() { return Setting("display", "scale"); }

int lines(const std::string &s)
{
    int n = 0;
    for (char c : s)
        n += c == '\n';
    return n;
}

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
    EXPECT_EQ(Setting("display", "colour"), nullptr);
    EXPECT_EQ(Setting("nothing", "mode"), nullptr);
    const char *const names[] = {"left", "right", "thrust", "reverse", "missile", "phaser"};
    const char *const red[] = {"LEFT", "RIGHT", "UP", "DOWN", "ENTER", "L"};
    const char *const green[] = {"A", "D", "W", "S", "TAB", "Q"};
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
        Settings_defaults();
        std::string shown;
        for (const std::string &a : c.args)
            shown += a + " ";
        SCOPED_TRACE(shown);
        const Answer r = command_line(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, "");
        if (c.err) {
            EXPECT_EQ(lines(r.err), 1) << r.err;
            EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
            EXPECT_NE(r.err.find("--help"), std::string::npos) << "a hint to --help: " << r.err;
        } else {
            EXPECT_EQ(r.err, "");
            EXPECT_EQ(mode(), c.mode);
            EXPECT_EQ(scale(), c.scale);
        }
    }
}

TEST_F(Settings, HelpAndVersionAnswerOnStdout)
{
    Answer r = command_line({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("Usage: vennaroikka", 0), 0u) << r.out;
    for (const char *option : {"--window", "--fullscreen", "--scale auto|fit|1|2|3|4", "--config FILE", "--version"})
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
        {"[display]\nmode = big\n", "auto", "", "[display] mode = big: not one of auto|window|fullscreen, using auto"},
        {"[display]\nmode =\n", "auto", "", "[display] mode = : not one of"},
        {"[display]\nscale = 5\n", "auto", "", "[display] scale = 5: not one of auto|fit|1|2|3|4"},
        {"[display]\nscale = 1.5\n", "auto", "", "[display] scale = 1.5"},
        {"[display]\nscale = -1\n", "auto", "", "[display] scale = -1"},
        {"[display]\nmodes = window\n", "auto", "", "[display] modes = window: no such setting"},
        {"[dispaly]\nmode = window\n", "auto", "", "[dispaly]: no such section (did you mean [display]?)"},
        {"[network]\nport = 1\n", "auto", "", "[network]: a section this version does not have"},
        {"mode = window\n", "auto", "", "mode: a setting outside any section"},
        {"[display]\nmode = big\nscale = 9\nmode2 = 1\n", "auto", "", "[display] scale = 9"},
    };
    const std::string path = dir / "settings.cfg";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        Settings_defaults();
        WriteFile(path, c.text);
        const std::string err = read_file(path);
        EXPECT_EQ(mode(), c.mode);
        EXPECT_EQ(scale(), c.scale);
        if (!c.warning) {
            EXPECT_EQ(err, "");
            continue;
        }
        EXPECT_NE(err.find(c.warning), std::string::npos) << err;
        EXPECT_EQ(err.rfind("vennaroikka: " + path + ": ", 0), 0u) << "names the file: " << err;
    }
}

// The example installed beside the game, every line it offers taken in.
TEST_F(Settings, TheInstalledExampleReadsWithoutAWarning)
{
    std::string text = startup_files::ReadFile(std::string(VENNAROIKKA_SOURCE_DIR) + "/shell/install/settings.cfg");
    size_t taken = 0;
    for (size_t at = 0; (at = text.find("\n#", at)) != std::string::npos; at++)
        if (text.compare(at + 2, 2, "# ") != 0 && text.find(" = ", at) < text.find('\n', at + 1)) {
            text.erase(at + 1, 1);
            taken++;
        }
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
    ASSERT_EQ(command_line({"--window", "--config", path}).status, -1);
    EXPECT_EQ(read_file(""), "");
    EXPECT_EQ(mode(), "window") << "the command line";
    EXPECT_EQ(scale(), "3") << "the file";

    Settings_defaults();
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
    EnvKeep xdg("XDG_CONFIG_HOME"), home("HOME");
    const std::string config = dir / "config", homedir = dir / "home";
    for (const std::string &d : {config, config + "/vennaroikka", homedir, homedir + "/.config",
                                 homedir + "/.config/vennaroikka"})
        ASSERT_EQ(mkdir(d.c_str(), 0755), 0) << d;
    WriteFile(config + "/vennaroikka/settings.cfg", "[display]\nmode = window\n");
    WriteFile(homedir + "/.config/vennaroikka/settings.cfg", "[display]\nmode = fullscreen\n");
    setenv("HOME", homedir.c_str(), 1);
    struct Case {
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
        EXPECT_EQ(std::string(settings_file), c.file);
        EXPECT_EQ(mode(), c.mode);
    }
    // No file there: the defaults, and not a word.
    Settings_defaults();
    setenv("XDG_CONFIG_HOME", (dir / "nothing").c_str(), 1);
    EXPECT_EQ(read_file(""), "");
    EXPECT_EQ(mode(), "auto");
}

// The file given cannot be read: one warning, and the defaults hold.
void expect_unreadable(const std::string &path)
{
    Settings_defaults();
    const std::string err = read_file(path);
    EXPECT_EQ(lines(err), 1) << err;
    EXPECT_NE(err.find(path + ": cannot be read"), std::string::npos) << err;
    EXPECT_EQ(mode(), "auto");
    EXPECT_EQ(scale(), "");
}

TEST_F(Settings, UnreadableFilesWarnOnceAndTheDefaultsHold)
{
    const std::string folder = dir / "a-folder.cfg";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    expect_unreadable(folder);

    const std::string junk = dir / "junk.cfg";
    std::string bytes = "[display]\nmode = window\n";
    for (int i = 0; i < 256; i++)
        bytes += static_cast<char>(i);
    WriteFile(junk, bytes);
    expect_unreadable(junk);

    const std::string nul = dir / "nul.cfg";
    WriteFile(nul, std::string("[display]\nmode = window\n\0", 25));
    expect_unreadable(nul);
}

// Run as root, a file without read permission still opens; the test reads
// it as a user without rights, in a child process of its own.
TEST_F(Settings, FileWithoutReadPermissionWarnsOnce)
{
    const std::string path = dir / "locked.cfg";
    WriteFile(path, "[display]\nmode = window\n");
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    ASSERT_EQ(chmod(dir.path.c_str(), 0755), 0);
    if (geteuid() != 0) {
        expect_unreadable(path);
        return;
    }
    fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(3);
        const std::string err = read_file(path);
        const bool ok = lines(err) == 1 && err.find(path + ": cannot be read") != std::string::npos &&
                        mode() == "auto";
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "3: could not become another user";
}

} // namespace
