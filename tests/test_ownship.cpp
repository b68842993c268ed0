// test_ownship.cpp -- a player's ship painted and saved with ImageMagick the
// ways players save it: each flies in the colours it was painted in, and a
// picture that cannot play names the rule it broke.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "match/setup.h"
#include "match/ships.h"
#include "match/state.h"
#include "sys/filecheck.h"
#include "base/resources.h"
#include "shell/startup.h"
#include "tests/fixture.h"
#include "tests/startup_files.h"

using namespace startup_files;

namespace {

constexpr int SIDE = 24;
constexpr int AT_X = 100, AT_Y = 100, MARGIN = 8; // where the ship is drawn, and the rim looked at around it

struct Rgba {
    int r, g, b, a;
};
using Painting = std::vector<Rgba>; // SIDE x SIDE, row by row

int Distance(const RGB &game, const Rgba &c)
{
    int dr = _rgb_scale_6[game.r] - c.r, dg = _rgb_scale_6[game.g] - c.g, db = _rgb_scale_6[game.b] - c.b;
    return dr * dr + dg * dg + db * db;
}

bool SeeThrough(const Rgba &c)
{
    return c.a < 128 || (c.r == 0 && c.g == 0 && c.b == 0);
}

std::string Quoted(const std::string &s)
{
    return "'" + s + "'";
}

std::string DataPath(const std::string &file)
{
    return std::string(VENNAROIKKA_DATA_DIR) + "/" + file;
}

class OwnShipPainted : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        for (const std::string &file : kFiles)
            WriteFile(dir / file, ReadFile(DataPath(file)));
        WriteFile(dir / "Palette.bmp", ReadFile(DataPath("Palette.bmp")));
        DATAFILE *pictures = Sys_Datafile_load(DataPath("pictures.dat").c_str(), "---P");
        ASSERT_NE(pictures, nullptr);
        memcpy(game, pictures[PIC_PALETTE].dat, sizeof game);
        unload_datafile(pictures);
    }
    // The 8-bit colour of game colour i, opaque.
    Rgba Colour(int i) const
    {
        return {_rgb_scale_6[game[i].r], _rgb_scale_6[game[i].g], _rgb_scale_6[game[i].b], 255};
    }

    // A ship on black: a body, a cockpit, wings and a nose in colours of
    // their own.
    static Painting Ship(Rgba body, Rgba cockpit, Rgba wings, Rgba nose, Rgba ground = {0, 0, 0, 255})
    {
        Painting p(SIDE * SIDE, ground);
        for (int y = 0; y < SIDE; y++)
            for (int x = 0; x < SIDE; x++) {
                Rgba &c = p[y * SIDE + x];
                if (x >= 8 && x < 16 && y >= 4 && y < 22)
                    c = body;
                if (x >= 10 && x < 14 && y >= 7 && y < 11)
                    c = cockpit;
                if (y >= 14 && y < 19 && ((x >= 2 && x < 8) || (x >= 16 && x < 22)))
                    c = wings;
                if (x >= 11 && x < 13 && y >= 1 && y < 4)
                    c = nose;
            }
        return p;
    }
    // A PAM, which ImageMagick reads with its alpha.
    void Paint(const std::string &name, const Painting &p)
    {
        std::string s = "P7\nWIDTH 24\nHEIGHT 24\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
        for (const Rgba &c : p)
            s += {char(c.r), char(c.g), char(c.b), char(c.a)};
        WriteFile(dir / name, s);
    }
    void Convert(const std::string &args)
    {
        std::string command = "cd " + Quoted(dir.path) + " && convert " + args + " 2>&1";
        ASSERT_EQ(system(command.c_str()), 0) << command;
    }

    // OwnShip.bmp through start-up and a match's setup as Red's "OwnMade",
    // drawn heading up onto a back buffer of one colour: Own's pixels, then
    // the drawn ship and its rim, as numbers, or the start-up message.
    Outcome Fly(int ground) const
    {
        return RunChild(dir.path, [ground] {
            if (Load_everything() != 0)
                return 1;
            printf("%d %d\n", Own->w, Own->h);
            for (int y = 0; y < Own->h; y++)
                for (int x = 0; x < Own->w; x++)
                    printf("%d ", getpixel(Own, x, y));
            red_alus = 11;
            NewGame_setup();
            clear_to_color(buf, ground);
            ufo1.x = AT_X;
            ufo1.y = AT_Y;
            ufo1.suunta = 0;
            ufo2.kuva = nullptr;
            Turn_ships();
            Draw_ships();
            printf("\n");
            for (int y = AT_Y - MARGIN; y < AT_Y + SIDE + MARGIN; y++)
                for (int x = AT_X - MARGIN; x < AT_X + SIDE + MARGIN; x++)
                    printf("%d ", getpixel(buf, x, y));
            return 0;
        });
    }

    // Own holds for each painted pixel the game colour nearest to it (0 for
    // black and for alpha below half), and the ship drawn in the match shows
    // those colours, each over most of the area it was painted on, over
    // the back buffer's own colour.
    void ExpectFliesAsPainted(const Painting &p)
    {
        // A back buffer colour that is none of the ship's.
        int ground = 1;
        while (std::any_of(p.begin(), p.end(),
                           [&](const Rgba &c) { return !SeeThrough(c) && Distance(game[ground], c) < 3000; }))
            ground++;
        Outcome o = Fly(ground);
        ASSERT_FALSE(o.crashed);
        ASSERT_EQ(o.status, 0) << o.out;
        std::istringstream in(o.out);
        int w = 0, h = 0;
        in >> w >> h;
        ASSERT_EQ(w, SIDE);
        ASSERT_EQ(h, SIDE);
        std::vector<int> own(SIDE * SIDE), drawn((SIDE + 2 * MARGIN) * (SIDE + 2 * MARGIN));
        for (int &v : own)
            in >> v;
        for (int &v : drawn)
            in >> v;
        ASSERT_TRUE(in) << o.out;
        std::vector<int> painted_count(PAL_SIZE), drawn_count(PAL_SIZE);
        for (int k = 0; k < SIDE * SIDE; k++) {
            const Rgba &c = p[k];
            SCOPED_TRACE("pixel " + std::to_string(k % SIDE) + "," + std::to_string(k / SIDE));
            if (SeeThrough(c)) {
                ASSERT_EQ(own[k], 0);
                continue;
            }
            int nearest = 1 << 30;
            for (int i = 1; i < PAL_SIZE; i++)
                nearest = std::min(nearest, Distance(game[i], c));
            ASSERT_GT(own[k], 0);
            ASSERT_EQ(Distance(game[own[k]], c), nearest) << "colour " << own[k];
            painted_count[own[k]]++;
        }
        for (int v : drawn) {
            if (v == ground)
                continue;
            ASSERT_GT(painted_count[v], 0) << "a colour not painted: " << v;
            drawn_count[v]++;
        }
        for (int i = 0; i < PAL_SIZE; i++)
            if (painted_count[i] > 0) {
                EXPECT_GE(drawn_count[i] * 10, painted_count[i] * 7) << "colour " << i;
            }
    }

    // OwnShip.bmp refused: the two lines, and the rule on one more.
    void ExpectRefused(const std::string &rule)
    {
        Outcome o = RunChild(dir.path, Load_everything);
        ASSERT_FALSE(o.crashed);
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.out, kMessages[0] + "OwnShip.bmp " + rule + "\n");
    }

    TempDir dir;
    PALETTE game;
};

// ImageMagick's default BMP header is the 124-byte one; the 108-byte one
// (as GIMP writes) is the same less its last 16 bytes.
std::string WithHeader108(std::string bmp)
{
    auto le32 = [&](size_t at) {
        return long((unsigned char)bmp[at]) | long((unsigned char)bmp[at + 1]) << 8 |
               long((unsigned char)bmp[at + 2]) << 16 | long((unsigned char)bmp[at + 3]) << 24;
    };
    auto put32 = [&](size_t at, long v) {
        for (int i = 0; i < 4; i++)
            bmp[at + i] = char(v >> (8 * i));
    };
    EXPECT_EQ(le32(14), 124);
    bmp.erase(14 + 108, 16);
    put32(14, 108);
    put32(2, long(bmp.size()));
    put32(10, le32(10) - 16);
    return bmp;
}

} // namespace

// Painted in the game's colours on Palette.bmp and saved with -remap, which
// keeps the colours but reorders the palette, or as 256, 16 or 2 colours
// in each BMP header ImageMagick writes.
TEST_F(OwnShipPainted, InTheGamePaletteAnyHeaderAndDepth)
{
    const Painting painted = Ship(Colour(200), Colour(120), Colour(33), Colour(250));
    Paint("ship.pam", painted);
    struct Case {
        const char *how, *args;
    } const cases[] = {
        {"BMP3, 8 bits, RLE8", "ship.pam -alpha off -remap Palette.bmp BMP3:OwnShip.bmp"},
        {"BMP3, 8 bits, stored as it is",
         "ship.pam -alpha off -remap Palette.bmp -compress none BMP3:OwnShip.bmp"},
        {"default header (124 bytes), 8 bits", "ship.pam -alpha off -remap Palette.bmp BMP:OwnShip.bmp"},
        {"default header, 8 bits, stored as it is",
         "ship.pam -alpha off -remap Palette.bmp -compress none BMP:OwnShip.bmp"},
        {"BMP3, 16 colours: 4 bits", "ship.pam -alpha off -type palette BMP3:OwnShip.bmp"},
        {"default header, 16 colours: 4 bits", "ship.pam -alpha off -type palette BMP:OwnShip.bmp"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        Convert(c.args);
        ExpectFliesAsPainted(painted);
    }
    SCOPED_TRACE("108-byte header, 8 bits");
    Convert("ship.pam -alpha off -remap Palette.bmp -compress none BMP:OwnShip.bmp");
    WriteFile(dir / "OwnShip.bmp", WithHeader108(ReadFile(dir / "OwnShip.bmp")));
    ExpectFliesAsPainted(painted);
}

// Painted in colours of its own: true colour in 24 or 32 bits, with alpha,
// or a palette of its own colours, or two colours in 1 bit.
TEST_F(OwnShipPainted, InColoursOfItsOwn)
{
    const Rgba off_body = {205, 40, 35, 255}, off_cockpit = {240, 230, 90, 255},
               off_wings = {70, 110, 230, 255}, off_nose = {250, 250, 250, 255};
    const Painting painted = Ship(off_body, off_cockpit, off_wings, off_nose);
    Paint("ship.pam", painted);
    struct Case {
        const char *how, *args;
    } const cases[] = {
        {"BMP3, 24 bits", "ship.pam -alpha off -type truecolor BMP3:OwnShip.bmp"},
        {"default header, 24 bits", "ship.pam -alpha off -type truecolor BMP:OwnShip.bmp"},
        {"default header, its own 16 colours: 4 bits", "ship.pam -alpha off -type palette BMP:OwnShip.bmp"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        Convert(c.args);
        ExpectFliesAsPainted(painted);
    }
    {
        // A see-through ground, and a wing row below half opaque and one above.
        Painting clear = Ship(off_body, off_cockpit, off_wings, off_nose, {0, 0, 0, 0});
        for (int x = 2; x < 8; x++)
            clear[14 * SIDE + x].a = 100;
        for (int x = 16; x < 22; x++)
            clear[14 * SIDE + x].a = 200;
        Paint("clear.pam", clear);
        const Case with_alpha[] = {
            {"default header, 32 bits with alpha in bit fields", "clear.pam BMP:OwnShip.bmp"},
            {"BMP3, 32 bits with alpha in the top byte",
             "clear.pam -define bmp3:alpha=true BMP3:OwnShip.bmp"},
        };
        for (const Case &c : with_alpha) {
            SCOPED_TRACE(c.how);
            Convert(c.args);
            ASSERT_EQ(ReadFile(dir / "OwnShip.bmp")[28], 32);
            ExpectFliesAsPainted(clear);
        }
    }
    {
        SCOPED_TRACE("a palette of its own 20 colours: 8 bits");
        Painting shaded = painted;
        for (int y = 4; y < 22; y++)
            for (int x = 8; x < 16; x++)
                if (shaded[y * SIDE + x].r == off_body.r)
                    shaded[y * SIDE + x] = {100 + 7 * y, 40, 35 + 3 * y, 255};
        Paint("shaded.pam", shaded);
        Convert("shaded.pam -alpha off -type palette BMP3:OwnShip.bmp");
        ASSERT_EQ(ReadFile(dir / "OwnShip.bmp")[28], 8);
        ExpectFliesAsPainted(shaded);
    }
    {
        SCOPED_TRACE("two colours, 1 bit");
        const Painting white = Ship(off_nose, off_nose, off_nose, off_nose);
        Paint("white.pam", white);
        Convert("white.pam -alpha off -type bilevel BMP3:OwnShip.bmp");
        ExpectFliesAsPainted(white);
    }
}

// The ImageMagick recipes OwnShip.txt and the README give, run as they are
// written, on a picture painted in the game's colours with a see-through
// ground that hides white, as paint programs often leave it.
TEST_F(OwnShipPainted, TheRecipesGivenToPlayersWork)
{
    const Painting painted = Ship(Colour(200), Colour(120), Colour(33), Colour(250), {255, 255, 255, 0});
    Paint("ship.pam", painted);
    Convert("ship.pam myship.png");
    std::vector<std::string> recipes;
    for (const std::string &file :
         {DataPath("OwnShip.txt"), std::string(VENNAROIKKA_SOURCE_DIR) + "/README.md"}) {
        std::istringstream text(ReadFile(file));
        size_t before = recipes.size();
        for (std::string line; std::getline(text, line);) {
            size_t at = line.find("convert myship.png ");
            if (at != std::string::npos)
                recipes.push_back(line.substr(at + strlen("convert ")));
        }
        EXPECT_GE(recipes.size() - before, 3u) << file;
    }
    for (const std::string &recipe : recipes) {
        SCOPED_TRACE(recipe);
        remove((dir / "OwnShip.bmp").c_str());
        Convert(recipe);
        ExpectFliesAsPainted(painted);
    }
}

// The ship the game comes with, painted in the game palette: every pixel
// keeps its number.
TEST_F(OwnShipPainted, TheGamesOwnShipKeepsItsNumbers)
{
    BITMAP *as_saved = load_bitmap(DataPath("OwnShip.bmp").c_str(), nullptr);
    ASSERT_NE(as_saved, nullptr);
    Outcome o = Fly(3);
    ASSERT_EQ(o.status, 0) << o.out;
    std::istringstream in(o.out);
    int w, h;
    in >> w >> h;
    ASSERT_EQ(w, as_saved->w);
    ASSERT_EQ(h, as_saved->h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            int v = -1;
            in >> v;
            ASSERT_EQ(v, getpixel(as_saved, x, y)) << x << "," << y;
        }
    destroy_bitmap(as_saved);
}

// Pictures that still cannot play, made the ways a player might make them.
TEST_F(OwnShipPainted, RefusedPicturesNameTheirRule)
{
    Paint("ship.pam",
          Ship({200, 30, 30, 255}, {250, 220, 40, 255}, {90, 90, 250, 255}, {255, 255, 255, 255}));
    Convert("ship.pam -alpha off -define bmp:subtype=RGB565 BMP:OwnShip.bmp");
    ExpectRefused("has 16 bits per pixel: the game reads 1, 4, 8, 24 and 32");
    Convert("ship.pam -alpha off -resize 65x65! -type truecolor BMP3:OwnShip.bmp");
    ExpectRefused("is 65 x 65 pixels: a ship picture is from 1 x 1 up to 64 x 64");
    Convert("ship.pam -alpha off -type truecolor BMP3:OwnShip.bmp");
    std::string bmp = ReadFile(dir / "OwnShip.bmp");
    bmp[30] = 4; // what a JPEG inside a BMP is marked with
    WriteFile(dir / "OwnShip.bmp", bmp);
    ExpectRefused(
        "is compressed as JPEG at 24 bits: the game reads pictures stored as they are, RLE8 at 8 bits and "
        "RLE4 at 4 bits");
    Convert("ship.pam PNG:OwnShip.bmp");
    ExpectRefused("is not a BMP picture");
}
