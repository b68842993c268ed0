// test_filecheck.cpp -- damaged game files: every one is either read
// normally or refused with that file's message, and none crashes the game.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "sys/filecheck.h"
#include "base/resources.h"
#include "shell/startup.h"
#include "sys/bmp.h"
#include "tests/fixture.h"
#include "tests/startup_files.h"

using namespace startup_files;

namespace {

// What the game reads from each checked file.
const char *layout_of(const std::string &file)
{
    if (file == "pictures.dat")
        return PICTURES_LAYOUT;
    if (file == "ship.dat")
        return SHIP_LAYOUT;
    if (file == "Missiles.dat")
        return MISSILES_LAYOUT;
    if (file == "Textures.dat")
        return TEXTURES_LAYOUT;
    if (file == "sound01.dat")
        return SOUND01_LAYOUT;
    if (file == "sound02.dat")
        return SOUND02_LAYOUT;
    return nullptr;
}

const std::vector<std::string> kChecked = {"OwnShip.bmp", "sound01.dat",  "sound02.dat", "pictures.dat",
                                           "ship.dat",    "Textures.dat", "Missiles.dat"};

// The greys of the test files' game palette, which their BMPs are painted in.
const RGB *grey_palette()
{
    static PALETTE pal;
    for (int i = 0; i < PAL_SIZE; i++)
        pal[i].r = pal[i].g = pal[i].b = static_cast<unsigned char>(i * 63 / 255);
    return pal;
}

BITMAP *load_own(const std::string &path)
{
    return Sys_Bmp_load(path.c_str(), grey_palette(), nullptr, 0);
}

// OwnShip.bmp is read by the game itself, and the reading is the check.
bool check(const std::string &path, const std::string &file)
{
    if (file != "OwnShip.bmp")
        return Sys_Datafile_ok(path.c_str(), layout_of(file));
    BITMAP *b = load_own(path);
    if (b)
        destroy_bitmap(b);
    return b != nullptr;
}

// Start-up's message for a file that fails: OwnShip.bmp's adds the rule its
// picture broke, on one line, unless there is no picture at all.
void expect_message(const std::string &file, const std::string &out, bool rule = true)
{
    size_t index = 0;
    while (kFiles[index] != file)
        index++;
    const std::string &want = kMessages[index];
    if (file != "OwnShip.bmp" || !rule) {
        EXPECT_EQ(out, want);
        return;
    }
    ASSERT_EQ(out.substr(0, want.size()), want);
    std::string line = out.substr(want.size());
    EXPECT_EQ(line.rfind("OwnShip.bmp ", 0), 0u) << line;
    EXPECT_EQ(line.find('\n'), line.size() - 1) << line;
}

// A datafile the check let through must load, with the right kinds where
// the game reads them.
void expect_datafile_loads(const std::string &path, const char *layout)
{
    DATAFILE *df = Sys_Datafile_load(path.c_str(), layout);
    ASSERT_NE(df, nullptr);
    for (int i = 0; layout[i]; i++) {
        ASSERT_NE(df[i].type, DAT_END) << "object " << i;
        if (layout[i] == 'B') {
            EXPECT_EQ(df[i].type, DAT_BITMAP) << "object " << i;
        }
        if (layout[i] == 'P') {
            EXPECT_EQ(df[i].type, DAT_PALETTE) << "object " << i;
        }
        if (layout[i] == 'S') {
            EXPECT_EQ(df[i].type, DAT_SAMPLE) << "object " << i;
        }
    }
    unload_datafile(df);
}

void expect_loads(const std::string &path, const std::string &file)
{
    if (file != "OwnShip.bmp") {
        expect_datafile_loads(path, layout_of(file));
        return;
    }
    BITMAP *b = load_own(path);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(bitmap_color_depth(b), 8);
    EXPECT_TRUE(b->w >= 1 && b->w <= 64 && b->h >= 1 && b->h <= 64);
    destroy_bitmap(b);
}

class FileCheck : public ::testing::Test {
protected:
    void SetUp() override { Headless(); }
    TempDir dir;
};

std::string good_copy(const std::string &file)
{
    return file == "OwnShip.bmp" ? BmpFile(24, 24) : Datafile(Catalogue(file));
}

// A good copy with every picture cut down to a few pixels: headers are all
// that matter here, and every byte of the file is tried.
std::string small_copy(const std::string &file)
{
    if (file == "OwnShip.bmp")
        return BmpFile(3, 2);
    auto objects = Catalogue(file);
    for (auto &o : objects) {
        if (o.type == "BMP ") {
            int bits = (unsigned char)o.chunk[0] << 8 | (unsigned char)o.chunk[1];
            o = Bitmap(3, 2, bits, 7);
        }
    }
    return Datafile(objects);
}

// Every length short of the whole file is refused, and every byte turned
// over either still reads or is refused: checked in place, and what passes
// is loaded by the library.
TEST_F(FileCheck, EveryCutRefusedEveryFlipSafe)
{
    for (const std::string &file : kChecked) {
        SCOPED_TRACE(file);
        const std::string good = small_copy(file);
        const std::string path = dir / file;
        WriteFile(path, good);
        ASSERT_TRUE(check(path, file));
        for (size_t cut = 0; cut < good.size(); cut++) {
            WriteFile(path, good.substr(0, cut));
            ASSERT_FALSE(check(path, file)) << "cut at " << cut;
        }
        int passed = 0;
        for (size_t at = 0; at < good.size(); at++) {
            for (int flip : {0xff, 0x80, 0x01}) {
                std::string bad = good;
                bad[at] = char(bad[at] ^ flip);
                WriteFile(path, bad);
                if (check(path, file)) {
                    passed++;
                    expect_loads(path, file);
                }
            }
        }
        // Pixel and sample bytes may be anything: many flips still read.
        EXPECT_GT(passed, 0);
    }
}

// A table through start-up itself, each case in its own process: the game
// goes on, or names the damaged file, and nothing crashes.
TEST_F(FileCheck, DamagedFilesThroughStartup)
{
    WriteDataSet(dir.path);
    struct Case {
        std::string file, bytes, why;
    };
    std::vector<Case> cases;
    for (const std::string &file : kChecked) {
        const std::string good = good_copy(file);
        cases.push_back({file, "", "empty"});
        for (size_t cut = 1; cut < good.size(); cut += good.size() / 13 + 1)
            cases.push_back({file, good.substr(0, cut), "cut at " + std::to_string(cut)});
        cases.push_back({file, good.substr(0, good.size() - 1), "last byte missing"});
        cases.push_back({file, good + "tail", "bytes after the end"});
        std::mt19937 rng(7);
        for (int n = 0; n < 12; n++) {
            std::string bad = good;
            for (int k = 0; k < 3; k++)
                bad[rng() % bad.size()] = char(rng());
            cases.push_back({file, bad, "three bytes changed, round " + std::to_string(n)});
        }
        std::string noise = good.substr(0, 4);
        for (int k = 0; k < 600; k++)
            noise += char(rng());
        cases.push_back({file, noise, "noise after the magic"});
    }
    cases.push_back({"pictures.dat", ReadFile(dir / "Cave.map"), "a map"});
    cases.push_back({"ship.dat", BmpFile(24, 24), "a BMP"});
    cases.push_back({"sound02.dat", "RIFF\x24\x00\x00\x00WAVEfmt ", "the start of a WAV"});
    cases.push_back({"OwnShip.bmp", Datafile(Catalogue("ship.dat")), "a datafile"});
    cases.push_back({"Textures.dat", Datafile(Catalogue("ship.dat")), "the ship datafile"});
    cases.push_back({"sound01.dat", Datafile(Catalogue("pictures.dat")), "the pictures datafile"});

    int refused = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file + ": " + c.why);
        WriteFile(dir / c.file, c.bytes);
        Outcome o = RunChild(dir.path, Load_everything);
        ASSERT_FALSE(o.crashed);
        if (o.status == 0) {
            EXPECT_EQ(o.out, "");
        } else {
            refused++;
            EXPECT_EQ(o.status, 1);
            expect_message(c.file, o.out);
        }
        WriteFile(dir / c.file, good_copy(c.file));
    }
    EXPECT_GT(refused, int(cases.size()) / 2);
}

// A directory in a file's place: the checked files are refused; a map file
// opens as a directory and reads as an arena without walls.
TEST_F(FileCheck, DirectoryUnderTheName)
{
    WriteDataSet(dir.path);
    for (size_t i = 0; i < kFiles.size(); i++) {
        SCOPED_TRACE(kFiles[i]);
        remove((dir / kFiles[i]).c_str());
        ASSERT_EQ(mkdir((dir / kFiles[i]).c_str(), 0755), 0);
        Outcome o = RunChild(dir.path, Load_everything);
        ASSERT_FALSE(o.crashed);
        if (kFiles[i].find(".map") != std::string::npos) {
            EXPECT_EQ(o.status, 0);
        } else {
            EXPECT_EQ(o.status, 1);
            EXPECT_EQ(o.out, kMessages[i]);
        }
        rmdir((dir / kFiles[i]).c_str());
        WriteDataSet(dir.path);
    }
}

// Sizes the library would believe: counts and lengths far past the end.
TEST_F(FileCheck, SizesPastTheEndRefused)
{
    const std::string path = dir / "x.dat";
    struct Case {
        std::string bytes, why;
    };
    const Case cases[] = {
        {"slh.ALL." + Be32(0x7fffffff), "a count of two thousand million"},
        {"slh.ALL." + Be32(-1), "a negative count"},
        {"slh.ALL." + Be32(1) + "propNAME" + Be32(0x40000000) + "x", "a property longer than the file"},
        {"slh.ALL." + Be32(1) + "propNAME" + Be32(-5) + "BMP " + Be32(0) + Be32(0), "a negative property"},
        {"slh.ALL." + Be32(1) + "DATA" + Be32(0x7ffffff0) + Be32(0x7ffffff0) + "abc",
         "a chunk longer than the file"},
        {"slh.ALL." + Be32(1) + "DATA" + Be32(3) + Be32(-3) + "abc",
         "a compressed chunk whose codes run past it"},
        {"slh.ALL." + Be32(1) + "DATA" + Be32(2) + Be32(-1000) +
             "\xff"
             "a",
         "a compressed chunk far shorter than it unpacks"},
        {"slh.ALL." + Be32(1) + "DATA" + Be32(3) + Be32(4) + "abcd", "a chunk whose sizes differ"},
        {"slh.ALL." + Be32(1) + "BMP " + Be32(6) + Be32(6) + Be16(8) + Be16(30000) + Be16(30000),
         "a bitmap claiming 30000 x 30000"},
        {"slh.ALL." + Be32(1) + "BMP " + Be32(6) + Be32(6) + Be16(8) + Be16(0) + Be16(0),
         "a bitmap of no pixels"},
        {"slh.ALL." + Be32(1) + "SAMP" + Be32(8) + Be32(8) + Be16(8) + Be16(11025) + Be32(0x7fffffff),
         "a sample claiming two thousand million frames"},
        {"slh.ALL." + Be32(1) + "FILE" + Be32(4) + Be32(4) + Be32(1000),
         "a nested datafile claiming a thousand objects"},
        {"slh.ALL." + Be32(1) + Be32(-1) + Be32(4) + Be32(4) + "abcd",
         "an object of the type that ends the library's list"},
        {"slh.ALL." + Be32(1) + "FILE" + Be32(4) + Be32(4) + Be32(0) + "junk", "bytes after the last object"},
        {"ALL." + Be32(1) + "DATA" + Be32(1) + Be32(1) + "a", "no packfile magic"},
        {"slh.ALX." + Be32(1) + "DATA" + Be32(1) + Be32(1) + "a", "no datafile magic"},
    };
    for (const Case &c : cases) {
        WriteFile(path, c.bytes);
        EXPECT_FALSE(Sys_Datafile_ok(path.c_str(), "")) << c.why;
    }
    // The same shapes with honest sizes pass, and so does a font: its bytes
    // are kept as they are. One flag byte of literals: "abc" compressed.
    WriteFile(path, "slh.ALL." + Be32(4) + "DATA" + Be32(3) + Be32(3) + "abc" + "FILE" + Be32(4) + Be32(4) +
                        Be32(0) + "FONT" + Be32(4) + Be32(4) + "abcd" + "DATA" + Be32(4) + Be32(-3) +
                        "\xff"
                        "abc");
    EXPECT_TRUE(Sys_Datafile_ok(path.c_str(), "----"));
    DATAFILE *df = Sys_Datafile_load(path.c_str(), "----");
    ASSERT_NE(df, nullptr);
    EXPECT_EQ(memcmp(df[2].dat, "abcd", 4), 0);
    EXPECT_EQ(memcmp(df[3].dat, "abc", 3), 0);
    unload_datafile(df);
}

// The library's LZSS decoder starts with its ring zeroed but for the last 18
// places, where its writing starts: a back-reference there before they are
// written reads whatever the memory held, so what the check read need not be
// what the library reads. Refused wholly compressed and in one object; the
// same references into the zeroed places read and load.
TEST_F(FileCheck, CompressedReferencesToUnwrittenPlacesRefused)
{
    const std::string path = dir / "x.dat";
    // Flag bits, lowest first: "ALL." as it is, three bytes from a place,
    // "\1DA"; then "TA" and eight bytes from place 0: one empty DATA object.
    auto whole = [](const std::string &reference) {
        return std::string("slh!\xef"
                           "ALL.") +
               reference +
               "\x01"
               "DA"
               "\x03"
               "TA" +
               std::string("\x00\x05", 2);
    };
    // Three bytes from a place, unpacked: an object of three bytes.
    auto one_object = [](const std::string &reference) {
        return "slh.ALL." + Be32(1) + "DATA" + Be32(3) + Be32(-3) + std::string(1, '\0') + reference;
    };
    const std::string end_of_ring("\xfb\xf0", 2), zeroed("\x00\x00", 2);
    for (const auto &make : {std::function<std::string(const std::string &)>(whole),
                             std::function<std::string(const std::string &)>(one_object)}) {
        WriteFile(path, make(end_of_ring));
        EXPECT_FALSE(Sys_Datafile_ok(path.c_str(), "-"));
        WriteFile(path, make(zeroed));
        ASSERT_TRUE(Sys_Datafile_ok(path.c_str(), "-"));
        DATAFILE *df = Sys_Datafile_load(path.c_str(), "-");
        ASSERT_NE(df, nullptr);
        EXPECT_EQ(df[0].type, DAT_DATA);
        EXPECT_EQ(df[1].type, DAT_END);
        unload_datafile(df);
    }
}

// Datafiles nested inside each other are read by recursion in the library.
TEST_F(FileCheck, NestingDepth)
{
    const std::string path = dir / "x.dat";
    auto nest = [](int depth) {
        DatObject o = Raw("core");
        for (int i = 0; i < depth; i++)
            o = Nested({o});
        return Datafile({o});
    };
    WriteFile(path, nest(8));
    EXPECT_TRUE(Sys_Datafile_ok(path.c_str(), "-"));
    WriteFile(path, nest(5000));
    EXPECT_FALSE(Sys_Datafile_ok(path.c_str(), "-"));
}

// Palettes: the library looks colours up in tables of 64 entries.
TEST_F(FileCheck, PaletteValuesAndSize)
{
    const std::string path = dir / "x.dat";
    WriteFile(path, Datafile({{"PAL ", PaletteChunk(63)}}));
    EXPECT_TRUE(Sys_Datafile_ok(path.c_str(), "P"));
    WriteFile(path, Datafile({{"PAL ", PaletteChunk(64)}}));
    EXPECT_FALSE(Sys_Datafile_ok(path.c_str(), "P"));
    WriteFile(path, Datafile({{"PAL ", PaletteChunk().substr(0, 768)}}));
    EXPECT_FALSE(Sys_Datafile_ok(path.c_str(), "P"));
}

TEST_F(FileCheck, SampleHeaders)
{
    const std::string path = dir / "x.dat";
    struct Case {
        std::string chunk;
        bool ok;
        const char *why;
    };
    const Case cases[] = {
        {SampleChunk(8, 11025, 1), true, "one frame"},
        {SampleChunk(-16, 44100, 100), true, "16-bit stereo"},
        {SampleChunk(12, 11025, 16), false, "12 bits"},
        {SampleChunk(8, 0, 16), false, "no frequency"},
        {SampleChunk(8, 11025, 0), false, "no frames"},
        {SampleChunk(16, 11025, 16).substr(0, 30), false, "frames missing"},
        {SampleChunk(8, 11025, 16) + "x", false, "a byte too many"},
    };
    for (const Case &c : cases) {
        WriteFile(path, Datafile({{"SAMP", c.chunk}}));
        EXPECT_EQ(Sys_Datafile_ok(path.c_str(), "S"), c.ok) << c.why;
    }
}

// Files written by the library's own datafile tool: plain, with every
// grabber property, wholly compressed and compressed object by object.
class GrabberFiles : public FileCheck {
protected:
    void SetUp() override
    {
        FileCheck::SetUp();
        WriteFile(dir / "pic.bmp", BmpFile(37, 21));
        WriteFile(dir / "pal.bmp", BmpFile(4, 4));
        // 8-bit mono WAV, 22050 Hz, 300 frames.
        std::string frames;
        for (int i = 0; i < 300; i++)
            frames += char(128 + (i * 7) % 90);
        auto le32 = [](long v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
        std::string fmt = std::string("\x01\x00\x01\x00", 4) + le32(22050) + le32(22050) +
                          std::string("\x01\x00\x08\x00", 4);
        WriteFile(dir / "snd.wav", "RIFF" + le32(long(36 + frames.size())) + "WAVEfmt " + le32(16) + fmt +
                                       "data" + le32(long(frames.size())) + frames);
    }
    // Bitmap, palette, sample, in this order.
    std::string grab(const std::string &name, const std::string &options)
    {
        std::string out = dir / name;
        std::string command = "cd " + dir.path + " && dat -a -t BMP -bpp 8 -n0 " + options + " " + name +
                              " pic.bmp >/dev/null 2>&1" + " && dat -a -t PAL -n0 " + options + " " + name +
                              " pal.bmp >/dev/null 2>&1" + " && dat -a -t SAMP -n0 " + options + " " + name +
                              " snd.wav >/dev/null 2>&1";
        EXPECT_EQ(system(command.c_str()), 0) << command;
        return out;
    }
};

TEST_F(GrabberFiles, PlainPropertiesAndCompressed)
{
    int n = 0;
    for (const char *options : {"-s1", "-s0", "-s2", "-s1 -c2", "-s1 -c1", "-s0 -c1"}) {
        SCOPED_TRACE(options);
        std::string path = grab("f" + std::to_string(n++) + ".dat", options);
        ASSERT_TRUE(Sys_Datafile_ok(path.c_str(), "BPS"));
        EXPECT_FALSE(Sys_Datafile_ok(path.c_str(), "BPSS"));
        EXPECT_FALSE(Sys_Datafile_ok(path.c_str(), "PBS"));
        DATAFILE *df = Sys_Datafile_load(path.c_str(), "BPS");
        ASSERT_NE(df, nullptr);
        EXPECT_EQ(Bmp(df, 0)->w, 37);
        EXPECT_EQ(getpixel(Bmp(df, 0), 36, 20), 36 + 40 + 1);
        EXPECT_EQ(Smp(df, 2)->len, 300u);
        unload_datafile(df);
    }
}

// A compressed datafile, or a compressed object, is unpacked through the
// library's own decoder before it is walked; cut short, turned over or
// filled with noise, the decoder must hold (the tests also run under the
// address sanitizer) and what passes must load.
TEST_F(GrabberFiles, DamagedCompressedFiles)
{
    for (const char *options : {"-s1 -c2", "-s1 -c1"}) {
        SCOPED_TRACE(options);
        const std::string good = ReadFile(grab(std::string("c") + options[6] + ".dat", options));
        ASSERT_EQ(good.substr(0, 4), options[6] == '2' ? "slh!" : "slh.");
        const std::string path = dir / "bad.dat";
        for (size_t cut = 0; cut < good.size(); cut++) {
            WriteFile(path, good.substr(0, cut));
            EXPECT_FALSE(Sys_Datafile_ok(path.c_str(), "BPS")) << "cut at " << cut;
        }
        int passed = 0;
        for (size_t at = 4; at < good.size(); at++) {
            for (int flip : {0xff, 0x10, 0x01}) {
                std::string bad = good;
                bad[at] = char(bad[at] ^ flip);
                WriteFile(path, bad);
                if (Sys_Datafile_ok(path.c_str(), "BPS")) {
                    passed++;
                    expect_datafile_loads(path, "BPS");
                }
            }
        }
        EXPECT_GT(passed, 0);
        std::mt19937 rng(11);
        for (int n = 0; n < 300; n++) {
            std::string noise = good.substr(0, 4);
            size_t length = rng() % 3000;
            for (size_t k = 0; k < length; k++)
                noise += char(rng() % 4 ? rng() : 0);
            WriteFile(path, noise);
            EXPECT_FALSE(Sys_Datafile_ok(path.c_str(), "BPS"));
        }
    }
}

// pictures.dat as the library's tool writes it, with each kind of object it
// makes at position 5, which the game does not read; stored as they are,
// compressed object by object and compressed whole. The game starts with
// each; cut short it names pictures.dat, with a byte turned over it starts
// exactly when the check lets the file through, else names pictures.dat, and
// nothing crashes.
TEST_F(GrabberFiles, AnyKindAtAPositionNotReadAnyCompression)
{
    WriteDataSet(dir.path);
    WriteFile(dir / "small.bmp", BmpFile(3, 2));
    // A picture of two glyph cells on a border colour, for a font.
    ASSERT_EQ(system(("cd " + dir.path +
                      " && convert -size 19x10 xc:yellow -fill black -draw 'rectangle 1,1 8,8'"
                      " -draw 'rectangle 10,1 17,8' -type palette BMP3:glyphs.bmp")
                         .c_str()),
              0);
    // A picture with alpha, which the tool keeps as a 32-bit bitmap with alpha.
    ASSERT_EQ(system(("cd " + dir.path +
                      " && convert -size 3x2 xc:'rgba(255,0,0,0.5)'"
                      " -define tga:bits-per-pixel=32 clear.tga")
                         .c_str()),
              0);
    WriteFile(dir / "tune.mid", std::string("MThd\0\0\0\6\0\0\0\1\0\x60MTrk\0\0\0\4\0\xff\x2f\0", 26));
    WriteFile(dir / "notes.txt", "any bytes at all\n");
    struct Kind {
        const char *type, *file, *bpp;
    } const kinds[] = {
        {"RLE", "small.bmp", "8"},  {"RLE", "small.bmp", "16"}, {"FONT", "glyphs.bmp", "8"},
        {"CMP", "small.bmp", "8"},  {"XCMP", "small.bmp", "8"}, {"MIDI", "tune.mid", "8"},
        {"DATA", "notes.txt", "8"}, {"SAMP", "snd.wav", "8"},   {"BMP", "small.bmp", "32"},
        {"BMP", "clear.tga", "32"},
    };
    const std::string picture_path = dir / "pictures.dat";
    Forker start(dir.path, Load_everything);
    int files = 0;
    for (const Kind &k : kinds) {
        for (const char *compression : {"-c0", "-c1", "-c2"}) {
            SCOPED_TRACE(std::string(k.type) + " -bpp " + k.bpp + " " + compression);
            // Each object takes its name from its file: ten copies, ten names.
            std::string made = "made" + std::to_string(files++) + ".dat", command = "cd " + dir.path;
            for (int i = 0; i < PIC_COUNT; i++) {
                bool unread = i == PIC_UNUSED;
                std::string from = i == PIC_PALETTE ? "pal.bmp" : unread ? k.file : "small.bmp";
                std::string copy = "o" + std::to_string(i) + "_" + from;
                command += " && cp " + from + " " + copy + " && dat -a -n0 -s1 " + compression + " -bpp " +
                           (unread ? k.bpp : "8") + " -t " +
                           (i == PIC_PALETTE ? "PAL"
                            : unread         ? k.type
                                             : "BMP") +
                           " " + made + " " + copy + " >/dev/null 2>&1";
            }
            ASSERT_EQ(system(command.c_str()), 0) << command;
            const std::string good = ReadFile(dir / made);
            ASSERT_EQ(good.substr(0, 4), compression[2] == '2' ? "slh!" : "slh.");
            // A small negative unpacked size marks an object compressed on its own.
            ASSERT_EQ(good.find("\xff\xff\xff") != std::string::npos, compression[2] == '1');

            WriteFile(picture_path, good);
            Outcome o = start.Run();
            ASSERT_FALSE(o.crashed);
            EXPECT_EQ(o.status, 0) << o.out;
            expect_datafile_loads(picture_path, layout_of("pictures.dat"));

            // Cuts refused: all through the headers at the start, then spread
            // over the file. Cuts and turned-over bytes spread over the file
            // through start-up. Every cut and every byte turned over is
            // fuzz_datafile's.
            for (size_t cut = 0; cut < good.size(); cut += cut < 64 ? 1 : 17) {
                WriteFile(picture_path, good.substr(0, cut));
                ASSERT_EQ(Sys_Datafile_load(picture_path.c_str(), layout_of("pictures.dat")), nullptr)
                    << "cut at " << cut;
            }
            std::vector<std::string> damaged;
            for (size_t cut = 1; cut < good.size(); cut += good.size() / 7 + 1)
                damaged.push_back(good.substr(0, cut));
            const int flips[] = {0xff, 0x80, 0x01};
            for (size_t i = 0; i < 15; i++) {
                std::string bad = good;
                bad[i * 7919 % good.size()] ^= char(flips[i % 3]);
                damaged.push_back(bad);
            }
            for (const std::string &bytes : damaged) {
                WriteFile(picture_path, bytes);
                bool ok = Sys_Datafile_ok(picture_path.c_str(), layout_of("pictures.dat"));
                if (ok)
                    expect_datafile_loads(picture_path, layout_of("pictures.dat"));
                Outcome damaged_start = start.Run();
                ASSERT_FALSE(damaged_start.crashed);
                if (ok) {
                    EXPECT_EQ(damaged_start.status, 0) << damaged_start.out;
                } else {
                    EXPECT_EQ(damaged_start.status, 1);
                    EXPECT_EQ(damaged_start.out, "Error reading pictures.dat\n");
                }
            }
        }
    }
    WriteFile(picture_path, Datafile(Catalogue("pictures.dat")));
}

// RLE8 codes could send a decoder anywhere; every stream the game's reader
// takes must decode inside the picture to the same pixels as a decoder
// that follows the codes to the letter.
TEST_F(FileCheck, Rle8StreamsDecodeToTheLetter)
{
    std::mt19937 rng(5);
    const std::string path = dir / "OwnShip.bmp";
    int accepted = 0, refused = 0;
    for (int n = 0; n < 3000; n++) {
        int w = 1 + int(rng() % 12), h = 1 + int(rng() % 12);
        std::string s;
        int ops = int(rng() % 30);
        for (int k = 0; k < ops; k++) {
            switch (rng() % 5) {
            case 0: s += {char(1 + rng() % w), char(rng())}; break;       // run
            case 1: s += {0, 0}; break;                                   // end of line
            case 2: s += {0, 2, char(rng() % 3), char(rng() % 3)}; break; // jump
            case 3: {                                                     // literal
                int count = 3 + int(rng() % w);
                s += {0, char(count)};
                for (int i = 0; i < count + (count & 1); i++)
                    s += char(rng());
                break;
            }
            default: s += {char(rng() % 3), char(rng() % 4)}; break; // anything small
            }
        }
        if (rng() % 4)
            s += {0, 1};
        for (int k = int(rng() % 5); k > 0; k--) // what follows the end is never read
            s += char(rng());
        WriteFile(path, Rle8File(w, h, s));
        BITMAP *bmp = load_own(path);
        if (!bmp) {
            refused++;
            continue;
        }
        accepted++;
        // The stream to the letter: rows from the bottom, untouched pixels unknown.
        std::vector<int> want(w * h, -1);
        int x = 0, y = 0;
        for (size_t i = 0; i + 1 < s.size();) {
            int a = (unsigned char)s[i], b = (unsigned char)s[i + 1];
            i += 2;
            if (a > 0) {
                for (int k = 0; k < a; k++)
                    want[(h - 1 - y) * w + x++] = b;
            } else if (b == 0) {
                x = 0;
                y++;
            } else if (b == 1) {
                break;
            } else if (b == 2) {
                x += (unsigned char)s[i];
                y += (unsigned char)s[i + 1];
                i += 2;
            } else {
                for (int k = 0; k < b; k++)
                    want[(h - 1 - y) * w + x++] = (unsigned char)s[i + k];
                i += b + (b & 1);
            }
        }
        ASSERT_EQ(bmp->w, w);
        ASSERT_EQ(bmp->h, h);
        for (int p = 0; p < w * h; p++)
            if (want[p] >= 0) {
                ASSERT_EQ(getpixel(bmp, p % w, p / w), want[p]) << "case " << n << " pixel " << p;
            }
        destroy_bitmap(bmp);
    }
    EXPECT_GT(accepted, 200);
    EXPECT_GT(refused, 200);
}

// The files the game ships with pass, and stay safe when damaged.
TEST_F(FileCheck, GameDataPassesAndSurvivesDamage)
{
    const std::string data_dir = VENNAROIKKA_DATA_DIR;
    Outcome o = RunChild(data_dir, Load_everything);
    ASSERT_FALSE(o.crashed);
    ASSERT_EQ(o.status, 0) << o.out;
    for (const std::string &file : kChecked) {
        SCOPED_TRACE(file);
        const std::string good = ReadFile(data_dir + "/" + file);
        const std::string path = dir / file;
        std::mt19937 rng(3);
        for (int n = 0; n < 64; n++) {
            WriteFile(path, good.substr(0, rng() % good.size()));
            EXPECT_FALSE(check(path, file));
            std::string bad = good;
            // Headers lie near the start of each object: favour the first bytes.
            size_t at = n % 2 ? rng() % good.size() : rng() % std::min<size_t>(good.size(), 256);
            bad[at] = char(rng());
            WriteFile(path, bad);
            if (check(path, file))
                expect_loads(path, file);
        }
    }
}

} // namespace
