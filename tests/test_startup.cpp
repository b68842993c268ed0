// test_startup.cpp -- start-up without a screen: every file loaded, then
// tested in a fixed order, the first one missing or of the wrong make named
// on the console with status 1; the exit banner; the game with no display;
// the folder of the game's files; output to a closed pipe; a normal exit of
// the test build.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/resources.h"
#include "shell/startup.h"
#include "sys/pads.h"
#include "sys/signals.h"
#include "tests/fixture.h"
#include "tests/startup_files.h"

using namespace startup_files;

namespace {

class Startup : public ::testing::Test {
protected:
    void SetUp() override
    {
        Headless();
        WriteDataSet(dir.path);
    }
    Outcome Start() { return RunChild(dir.path, Load_everything); }
    TempDir dir;
};

TEST_F(Startup, GoodFilesLoadSilently)
{
    Outcome o = RunChild(dir.path, [] {
        int r = Load_everything();
        // What the game reads first from each file.
        printf("%d %d %d %d %d %d %d %d\n", Own->w, Own->h, getpixel(Own, 3, 2), Bmp(data, PIC_SPLASH2)->w,
               data[PIC_PALETTE].type == DAT_PALETTE, Bmp(ship, SHIP_CAR)->w, int(Smp(sound02, 11)->len),
               getpixel(Bmp(textures, TEX_EMPTY), 0, 0));
        return r;
    });
    ASSERT_FALSE(o.crashed);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, "24 24 8 10 1 30 16 148\n");
}

// Each file on its own missing, then every pair: only the first of the test
// order is named, and the library is down when the message comes.
TEST_F(Startup, FirstMissingFileIsNamed)
{
    for (size_t i = 0; i < kFiles.size(); i++) {
        for (size_t j = i; j < kFiles.size(); j++) {
            TempDir d;
            WriteDataSet(d.path);
            remove((d / kFiles[i]).c_str());
            remove((d / kFiles[j]).c_str());
            Outcome o = RunChild(d.path, [] {
                int r = Load_everything();
                printf("%s", system_driver ? "library still up\n" : "");
                return r;
            });
            SCOPED_TRACE(kFiles[i] + " and " + kFiles[j] + " missing");
            ASSERT_FALSE(o.crashed);
            EXPECT_EQ(o.status, 1);
            EXPECT_EQ(o.out, kMessages[i]);
        }
    }
}

TEST_F(Startup, OwnShipAndPicturesMissingNamesOwnShip)
{
    remove((dir / "pictures.dat").c_str());
    remove((dir / "OwnShip.bmp").c_str());
    Outcome o = Start();
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "Error reading OwnShip.bmp\nRead OwnShip.txt\n");
}

// Every file is loaded before the first test: with the first file of the
// order missing, all the others are already open.
TEST_F(Startup, EveryLoadComesBeforeTheFirstTest)
{
    remove((dir / "OwnShip.bmp").c_str());
    Outcome o = RunChild(dir.path, [] {
        int r = Load_everything();
        printf("%d%d%d%d%d%d%d%d%d%d\n", !!sound01, !!sound02, !!data, !!ship, !!textures, !!missiles,
               !!map00, !!map01, !!map02, !!map03);
        return r;
    });
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "Error reading OwnShip.bmp\nRead OwnShip.txt\n1111111111\n");
}

// A datafile that loads but holds the wrong kind of object at a position
// the game reads, or too few objects, is that file's failure.
TEST_F(Startup, WrongKindOrTooFewObjectsNameTheFile)
{
    struct Case {
        const char *file;
        int position; // replaced; -1: the last object removed
        DatObject object;
        const char *why;
    };
    const Case cases[] = {
        {"pictures.dat", 3, Bitmap(16, 16), "a bitmap for the palette"},
        {"pictures.dat", 0, Palette(), "a palette for the first splash"},
        {"pictures.dat", 9, Sample(), "a sample for the second splash"},
        {"pictures.dat", 7, Bitmap(300, 100, 24), "a 24-bit button sheet"},
        {"pictures.dat", 4, Nested({Bitmap(6, 3)}), "the pause picture inside a nested datafile"},
        {"pictures.dat", -1, {}, "nine objects"},
        {"ship.dat", 8, Raw("ship"), "raw bytes for Red_Ufo"},
        {"ship.dat", 17, Sample(), "a sample for the last explosion frame"},
        {"ship.dat", -1, {}, "seventeen objects"},
        {"Missiles.dat", 1, Palette(), "a palette for the standard missile"},
        {"Missiles.dat", -1, {}, "four objects"},
        {"Textures.dat", 18, Palette(), "a palette for the empty cell"},
        {"Textures.dat", -1, {}, "eighteen textures"},
        {"sound01.dat", 4, Bitmap(4, 4), "a bitmap for the phaser sound"},
        {"sound01.dat", 0, Raw(SampleChunk()), "a sample's bytes as raw data"},
        {"sound01.dat", -1, {}, "four objects"},
        {"sound02.dat", 11, Bitmap(4, 4), "a bitmap for Kid's round win"},
        {"sound02.dat", 5, Palette(), "a palette for Happy's round win"},
        {"sound02.dat", -1, {}, "eleven samples"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.why);
        auto objects = Catalogue(c.file);
        if (c.position < 0)
            objects.pop_back();
        else
            objects[c.position] = c.object;
        WriteFile(dir / c.file, Datafile(objects));
        Outcome o = Start();
        ASSERT_FALSE(o.crashed);
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.out, "Error reading " + std::string(c.file) + "\n");
        WriteFile(dir / c.file, Datafile(Catalogue(c.file)));
    }
}

// Positions the game does not read take any object, and objects after the
// last used one do no harm.
TEST_F(Startup, UnreadPositionsAndExtraObjectsPass)
{
    auto pictures = Catalogue("pictures.dat");
    pictures[PIC_UNUSED] = Nested({Palette(), Nested({Sample(16)}), Raw("x")});
    pictures.push_back(Bitmap(2000, 3, 16));
    WriteFile(dir / "pictures.dat", Datafile(pictures));
    auto sounds = Catalogue("sound01.dat");
    sounds[SND_UNUSED2] = Bitmap(5, 5);
    sounds[SND_UNUSED3] = {"XYZW", "whatever the type, kept as bytes"};
    WriteFile(dir / "sound01.dat", Datafile(sounds));
    auto missiles_dat = Catalogue("Missiles.dat");
    missiles_dat[MIS_UNUSED] = Sample(-16);
    missiles_dat.push_back(Palette());
    WriteFile(dir / "Missiles.dat", Datafile(missiles_dat));
    Outcome o = Start();
    ASSERT_FALSE(o.crashed);
    EXPECT_EQ(o.status, 0) << o.out;
    EXPECT_EQ(o.out, "");
}

// The player's own ship: a BMP up to 64 x 64 of any depth the paint
// programs write plays; painted in the game palette, exactly as it is.
// A picture refused says which rule it broke.
TEST_F(Startup, OwnShipSizesAndDepths)
{
    struct Case {
        std::string bytes;
        const char *want; // size, depth and top-left pixel as loaded, or the rule broken
        const char *why;
    };
    std::string huge = BmpFile(8, 8);
    huge.replace(18, 8, std::string("\xa0\x86\x01\x00\xa0\x86\x01\x00", 8)); // claims 100000 x 100000
    std::string top_down = BmpFile(8, 8);
    top_down.replace(22, 4, std::string("\xf8\xff\xff\xff", 4)); // height -8
    std::string sixteen = BmpFile(8, 8);
    sixteen[28] = 16;
    std::string jpeg = BmpFile(8, 8);
    jpeg[30] = 4;
    std::string rle_at_24 = BmpFile(8, 8, 24);
    rle_at_24[30] = 1;
    std::string header_64 = BmpFile(8, 8);
    header_64[14] = 64;
    // Bottom row a run of three 5s, top row 7, 8, 9 as they are.
    std::string rle = Rle8File(3, 2, std::string("\x03\x05\x00\x00\x00\x03\x07\x08\x09\x00\x00\x01", 12));
    const Case cases[] = {
        {BmpFile(1, 1), "1x1 8 1\n", "1 x 1"},
        {BmpFile(64, 64), "64x64 8 1\n", "64 x 64"},
        {BmpFile(17, 5), "17x5 8 1\n", "17 x 5, rows padded"},
        {BmpFile(30, 30, 8, 12), "30x30 8 1\n", "OS/2 header"},
        {rle, "3x2 8 7\n", "RLE8"},
        {BmpFile(24, 24, 4), "24x24 8 1\n", "4-bit"},
        {top_down, "8x8 8 15\n", "stored top-down"},
        // red 200 on a palette of greys: the nearest grey, 67 (65 the first number of it)
        {BmpFile(24, 24, 24), "24x24 8 65\n", "24-bit"},
        {BmpFile(24, 24, 32), "24x24 8 65\n", "32-bit, the top bytes 0 throughout: opaque"},
        {BmpFile(65, 65), "is 65 x 65 pixels: a ship picture is from 1 x 1 up to 64 x 64", "65 x 65"},
        {BmpFile(64, 65), "is 64 x 65 pixels", "64 x 65"},
        {huge, "is 100000 x 100000 pixels", "header claiming 100000 x 100000"},
        {sixteen, "has 16 bits per pixel: the game reads 1, 4, 8, 24 and 32", "16-bit"},
        {jpeg,
         "is compressed as JPEG at 8 bits: the game reads pictures stored as they are, RLE8 at 8 bits and "
         "RLE4 at 4 bits",
         "JPEG"},
        {rle_at_24, "is compressed as RLE8 at 24 bits", "RLE8 on a 24-bit picture"},
        {header_64, "has a BMP header of 64 bytes: the game reads those of 12, 40, 52, 56, 108 and 124 bytes",
         "OS/2 2.x header"},
        {BmpFile(8, 8).substr(0, 500), "is cut short or damaged", "cut short"},
        {"GIF89a", "is not a BMP picture", "a GIF"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        WriteFile(dir / "OwnShip.bmp", c.bytes);
        Outcome o = RunChild(dir.path, [] {
            int r = Load_everything();
            if (r == 0)
                printf("%dx%d %d %d\n", Own->w, Own->h, bitmap_color_depth(Own), getpixel(Own, 0, 0));
            return r;
        });
        ASSERT_FALSE(o.crashed);
        bool plays = isdigit(c.want[0]);
        EXPECT_EQ(o.status, plays ? 0 : 1);
        if (plays) {
            EXPECT_EQ(o.out, c.want);
        } else {
            EXPECT_EQ(o.out.rfind(kMessages[0] + "OwnShip.bmp " + c.want, 0), 0u) << o.out;
            EXPECT_EQ(std::count(o.out.begin(), o.out.end(), '\n'), 3) << o.out;
        }
    }
    // Drawn as it is: the pixels of the file, at the file's size.
    WriteFile(dir / "OwnShip.bmp", BmpFile(40, 9));
    Outcome o = RunChild(dir.path, [] {
        int r = Load_everything();
        printf("%dx%d %d %d\n", Own->w, Own->h, getpixel(Own, 0, 0), getpixel(Own, 39, 8));
        return r;
    });
    EXPECT_EQ(o.out, "40x9 1 56\n");
}

TEST(Banner, FiveLinesOf79)
{
    TempDir dir;
    Outcome o = RunChild(dir.path, [] {
        Banner();
        return 0;
    });
    const std::string want = "ORMVALDIXEREN" + std::string(66, '-') + "\n" +
                             "Version:" + std::string(68, ' ') + "1.2\n" + "Product:" + std::string(60, ' ') +
                             "Vennaroikka\n" + "Web:" + std::string(44, ' ') +
                             "https://vennaroikka.example.org\n" + std::string(79, '-') + "\n";
    EXPECT_EQ(o.out, want);
    size_t start = 0, lines = 0;
    for (size_t end; (end = o.out.find('\n', start)) != std::string::npos; start = end + 1, lines++)
        EXPECT_EQ(end - start, 79u) << "line " << lines + 1;
    EXPECT_EQ(lines, 5u);
}

// Without a display the library cannot start: the game says so, and why,
// and stops before touching anything else.
TEST(NoDisplay, GameStopsWithAMessage)
{
    struct Case {
        const char *display; // nullptr: not set
        const char *line;
    } const cases[] = {
        {nullptr, "No X display could be opened (DISPLAY is not set)\n"},
        {":97", "No X display could be opened (DISPLAY=:97)\n"},
        {"nowhere:0\nsecond line", "No X display could be opened (DISPLAY=nowhere:0?second line)\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        TempDir dir;
        WriteDataSet(dir.path);
        Outcome o = RunChild(dir.path, [&c] {
            setenv("XDG_CONFIG_HOME", ".", 1);
            setenv("XDG_DATA_HOME", ".", 1);
            unsetenv("WAYLAND_DISPLAY");
            if (c.display)
                setenv("DISPLAY", c.display, 1);
            else
                unsetenv("DISPLAY");
            int null = open("/dev/null", O_WRONLY);
            dup2(null, STDERR_FILENO);
            execl(VENNAROIKKA_GAME, VENNAROIKKA_GAME, nullptr);
            return 100;
        });
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.out, std::string("Error initialising Allegro\n") + c.line);
    }
}

// Started from another folder: the current one first when it holds any of
// the game's files, then beside the program, its data/ folder and the
// installed data folder, the first that holds any.
TEST(GameFolder, FirstFolderThatHoldsAnyOfTheFiles)
{
    struct Case {
        const char *why;
        std::vector<std::string> files; // under the tree: the current folder is "here"
        const char *exe;                // the program, under the tree
        const char *want;               // "" to stay, else under the tree
    } const cases[] = {
        {"the files here", {"here/Cave.map", "build/data/Cave.map"}, "build/vennaroikka", ""},
        {"one file here is enough", {"here/Metal.map", "build/OwnShip.bmp"}, "build/vennaroikka", ""},
        {"beside the program", {"build/OwnShip.bmp", "build/data/OwnShip.bmp"}, "build/vennaroikka", "build"},
        {"its data folder", {"build/data/pictures.dat"}, "build/vennaroikka", "build/data"},
        {"installed",
         {"usr/share/games/vennaroikka/ship.dat"},
         "usr/lib/vennaroikka/vennaroikka",
         "usr/share/games/vennaroikka"},
        {"other files do not count",
         {"usr/lib/vennaroikka/allegro.cfg", "usr/share/games/vennaroikka/OwnShip.txt"},
         "usr/lib/vennaroikka/vennaroikka",
         ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TempDir tree;
        for (const char *d : {"here", "build/data", "usr/lib/vennaroikka", "usr/share/games/vennaroikka"})
            ASSERT_EQ(system(("mkdir -p '" + tree / d + "'").c_str()), 0);
        for (const std::string &f : c.files)
            WriteFile(tree / f, "x");
        Outcome o = RunChild(tree / "here", [&] {
            std::string looked_in;
            const std::string folder = Game_folder(tree / c.exe, &looked_in);
            printf("%s|%s", folder.c_str(), looked_in.c_str());
            return 0;
        });
        const std::string want = *c.want ? tree / c.want : "";
        const bool none = std::string(c.why) == "other files do not count";
        EXPECT_EQ(o.out,
                  want + "|" +
                      (none ? tree / "here, " + tree / "usr/lib/vennaroikka, " +
                                  tree / "usr/lib/vennaroikka/data, " + tree / "usr/share/games/vennaroikka"
                            : ""));
    }
}

// Output to a pipe nobody reads any more is lost; the game's own status stays.
TEST(ClosedPipe, OutputLostStatusKept)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    close(fds[0]);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        execl(VENNAROIKKA_GAME, VENNAROIKKA_GAME, "--version", nullptr);
        _exit(100);
    }
    close(fds[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(ClosedPipeDeathTest, TheBannerToAClosedPipeEndsWithZero)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            int fds[2];
            if (pipe(fds) != 0)
                _exit(100);
            close(fds[0]);
            dup2(fds[1], STDOUT_FILENO);
            Sys_signals_start();
            Banner();
            exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// The test build: libraries that are not the game's (D-Bus, which SDL loads
// when a display is named) keep a little memory to the end. A normal exit
// still ends with 0, and what was printed reaches its file.
TEST(TestBuildDeathTest, PadsStartedAndStoppedExitWithZeroAndFullOutput)
{
    GTEST_FLAG_SET(death_test_style, "fast"); // the child writes into this test's folder
    TempDir dir;
    const std::string out = dir / "out.txt";
    EXPECT_EXIT(
        {
            setenv("DISPLAY", ":97", 1);
            FILE *f = fopen(out.c_str(), "w");
            Sys_Pads_start();
            Sys_Pads_stop();
            fputs("Keys saved\n", f); // flushed by exit itself
            exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReadFile(out), "Keys saved\n");
}

} // namespace
