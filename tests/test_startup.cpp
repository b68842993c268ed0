// test_startup.cpp -- start-up without a screen: every file loaded, then
// tested in a fixed order, the first one missing or of the wrong make named
// on the console with status 1; the exit banner; the game with no display.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/resources.h"
#include "shell/startup.h"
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
        printf("%d %d %d %d %d %d %d %d\n", Own->w, Own->h, getpixel(Own, 3, 2),
               Bmp(data, PIC_SPLASH2)->w, data[PIC_PALETTE].type == DAT_PALETTE,
               Bmp(ship, SHIP_CAR)->w, int(Smp(sound02, 11)->len), getpixel(Bmp(textures, TEX_EMPTY), 0, 0));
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
        {jpeg, "is compressed as JPEG at 8 bits: the game reads pictures stored as they are, RLE8 at 8 bits and RLE4 at 4 bits", "JPEG"},
        {rle_at_24, "is compressed as RLE8 at 24 bits", "RLE8 on a 24-bit picture"},
        {header_64, "has a BMP header of 64 bytes: the game reads those of 12, 40, 52, 56, 108 and 124 bytes", "OS/2 2.x header"},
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
                             "Version:" + std::string(68, ' ') + "1.2\n" +
                             "Product:" + std::string(60, ' ') + "Vennaroikka\n" +
                             "Web:" + std::string(44, ' ') + "https://vennaroikka.example.org\n" +
                             std::string(79, '-') + "\n";
    EXPECT_EQ(o.out, want);
    size_t start = 0, lines = 0;
    for (size_t end; (end = o.out.find('\n', start)) != std::string::npos; start = end + 1, lines++)
        EXPECT_EQ(end - start, 79u) << "line " << lines + 1;
    EXPECT_EQ(lines, 5u);
}

// Without a display the library cannot start: the game says so and stops
// before touching anything else.
TEST(NoDisplay, GameStopsWithAMessage)
{
    TempDir dir;
    WriteDataSet(dir.path);
    std::string command = "cd " + dir.path + " && env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME=" + dir.path +
                          "/home/data XDG_CONFIG_HOME=" + dir.path + "/home/config " VENNAROIKKA_GAME " > out.txt 2>/dev/null";
    int status = system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::string out = ReadFile(dir / "out.txt");
    const std::string first = "Error initialising Allegro\n";
    ASSERT_EQ(out.substr(0, first.size()), first);
    // At most the library's own reason on one more line.
    std::string rest = out.substr(first.size());
    EXPECT_TRUE(rest.empty() || (rest.size() > 1 && rest.find('\n') == rest.size() - 1)) << out;
}

} // namespace
