// Legibility of the generated data, by the relative luminance of the game
// palette and the usual contrast ratio (L1 + 0.05) / (L2 + 0.05): overlay text
// over every arena, ships against every floor, shots against floor and walls.
#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "hud/overlays.h"
#include "match/clock.h"
#include "match/state.h"
#include "shell/dialogs.h"
#include "shell/options.h"
#include "base/resources.h"
#include "tests/fixture.h"
#include "tools/overlay_text.h"

namespace {

std::string DataPath(const std::string &file)
{
    return std::string(VENNAROIKKA_DATA_DIR) + "/" + file;
}

// Owns the four datafiles for one test. A load that fails leaves its pointer null, so a test
// asserts Ok() before it uses Lum() or takes any bitmap from here. The bitmaps stay the property
// of the datafiles and must not be destroyed or used after this object is gone.
struct Data {
    DATAFILE *pics, *ships, *mis, *tex;
    Data()
    {
        Headless();
        pics = load_datafile(DataPath("pictures.dat").c_str());
        ships = load_datafile(DataPath("ship.dat").c_str());
        mis = load_datafile(DataPath("Missiles.dat").c_str());
        tex = load_datafile(DataPath("Textures.dat").c_str());
    }
    ~Data()
    {
        // Null entries are skipped, so when one load fails the files that did load are still
        // freed.
        for (DATAFILE *d : {pics, ships, mis, tex})
            if (d)
                unload_datafile(d);
    }
    bool Ok() const { return pics && ships && mis && tex; }
    // Luminance of palette entry i, from 0 for black to 1 for full white. Allegro palette
    // components run 0 to 63, hence the division by 63. A component of 2 gives 0.032 and takes the
    // linear branch; 3 gives 0.048 and takes the power curve. The index is not checked, so it must
    // be a real palette index, 0 to 255.
    double Lum(int i) const
    {
        const RGB &c = static_cast<const RGB *>(pics[PIC_PALETTE].dat)[i];
        auto lin = [](int six) {
            double v = six / 63.0;
            return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
    }
};

// The order of the arguments does not matter. Equal luminances give 1, and black against white
// gives 1.05 / 0.05 = 21, the largest value possible.
double Ratio(double a, double b)
{
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

const char *const ARENAS[] = {"Cave.map", "Empty.map", "Nice.map", "Metal.map"};

// The arena as the game draws it: each wall tile a masked sprite at (10c, 10r) on colour 0.
struct Arena {
    std::vector<std::string> rows;
    BITMAP *bmp = nullptr;
    Arena(const char *file, DATAFILE *tex)
    {
        std::ifstream in(DataPath(file));
        std::string line;
        // The cut at the carriage return keeps CR LF files from gaining an extra column. Without
        // one, find() returns npos and substr() keeps the whole line.
        while (std::getline(in, line))
            rows.push_back(line.substr(0, line.find('\r')));
        bmp = create_bitmap(800, 600);
        clear_to_color(bmp, 0);
        // Bounded by the grid and by what was really read: cells absent from a short file or line
        // stay colour 0, and anything past 80 columns or 60 rows is ignored.
        for (int r = 0; r < 60 && r < int(rows.size()); r++)
            for (int c = 0; c < 80 && c < int(rows[r].size()); c++)
                if (int t = Tile(r, c); t >= 0)
                    draw_sprite(bmp, Bmp(tex, t), 10 * c, 10 * r);
    }
    ~Arena() { destroy_bitmap(bmp); }
    // Textures.dat object of the wall at (r, c), -1 for floor.
    int Tile(int r, int c) const
    {
        char ch = rows[r][c];
        if (ch >= '1' && ch <= '9')
            return ch - '1';
        if (ch >= 'a' && ch <= 'i')
            return ch - 'a' + 9;
        return -1;
    }
    // Reads the finished picture instead of assuming colour 0, so a wall sprite reaching beyond
    // its own 10 by 10 cell would add its colours here.
    std::set<int> FloorColours() const
    {
        std::set<int> s;
        for (int r = 0; r < 60; r++)
            for (int c = 0; c < 80; c++)
                if (Tile(r, c) < 0)
                    for (int y = 10 * r; y < 10 * r + 10; y++)
                        for (int x = 10 * c; x < 10 * c + 10; x++)
                            s.insert(getpixel(bmp, x, y));
        return s;
    }
};

// Colour 0 is the one masked sprites leave undrawn. Repeated colours are kept, so the mean and
// median taken from this list are weighted by area.
std::vector<int> Opaque(BITMAP *b)
{
    std::vector<int> v;
    for (int y = 0; y < b->h; y++)
        for (int x = 0; x < b->w; x++)
            if (int c = getpixel(b, x, y))
                v.push_back(c);
    return v;
}

// The colour of a picture's pixels as the eye averages them, as a luminance.
double MeanLum(const Data &d, const std::vector<int> &pixels)
{
    double sum = 0;
    for (int c : pixels)
        sum += d.Lum(c);
    return pixels.empty() ? 0 : sum / double(pixels.size());
}

// The contrast that at least half of a picture's pixels reach against a
// background of luminance back: the picture's body, not an outline or a lamp.
double MedianRatio(const Data &d, const std::vector<int> &pixels, double back)
{
    std::vector<double> r;
    for (int c : pixels)
        r.push_back(Ratio(d.Lum(c), back));
    if (r.empty())
        return 0;
    // Sorted from best to worst, so the element at (n - 1) / 2 is reached by at least half: index
    // 1 of 4 pixels means two reach it, index 2 of 5 means three do. An empty picture returned 0
    // above, below any real ratio, and so fails the limits.
    std::sort(r.begin(), r.end(), std::greater<double>());
    return r[(r.size() - 1) / 2];
}

} // namespace

// The table of text places holds everything the overlays really draw, at the
// widest values they show.
TEST_F(GameTest, OverlayTextTableCoversEveryOverlayPixel)
{
    std::memset(The_Red_name, 'W', 31);
    std::memset(The_Green_name, 'M', 31);
    The_Red_name[31] = The_Green_name[31] = 0;
    ufo1.kesto = ufo2.kesto = 199;
    laskuri = laskuri2 = INT_MAX;
    Missiles1 = Missiles2 = 7;
    kaveri1[0].ammuttu = kaveri2[0].ammuttu = 7;
    ufo1.voitot = ufo2.voitot = 10;
    minute = 999;
    seconds = 59;
    minisecond = 99;
    F1nappi = info_box = kello = tiedot = 1;
    int drawn = 0;
    // Three score states, 10-10, 11-10 and 10-11, each with two values of tormays, make six
    // frames.
    for (int lead : {0, 1, 2})
        for (int collide : {0, 2}) {
            ufo1.voitot = lead == 1 ? 11 : 10;
            ufo2.voitot = lead == 2 ? 11 : 10;
            tormays = collide;
            // From a buffer of colour 0, any other colour found later was put there by the three
            // calls below.
            clear_to_color(buf, 0);
            Nayta_F1();
            Info();
            Tilanne();
            for (int y = 0; y < 600; y++)
                for (int x = 0; x < 800; x++) {
                    int c = getpixel(buf, x, y);
                    if (!c)
                        continue;
                    drawn++;
                    // One table entry must match on both counts: its colour bit k is set for this
                    // pixel's colour, and its box, 8 pixels per character and 8 high, holds the
                    // pixel.
                    bool inside = false;
                    for (const OverlayText &t : OVERLAY_TEXT)
                        for (int k = 0; k < 3; k++)
                            inside |= (t.colours & (1 << k)) && c == TEXT_COLOUR_INDEX[k] && x >= t.x &&
                                      x < t.x + 8 * t.chars && y >= t.y && y < t.y + 8;
                    ASSERT_TRUE(inside) << "colour " << c << " at (" << x << ", " << y << ")";
                }
        }
    // Guards against passing on blank frames, where the loop above would have nothing to check. It
    // asks for over 2000 pixels a frame on average.
    EXPECT_GT(drawn, 6 * 2000);
}

TEST(Legibility, OverlayTextReadsOverEveryArena)
{
    Data d;
    ASSERT_TRUE(d.Ok());
    for (const char *file : ARENAS) {
        Arena a(file, d.tex);
        ASSERT_EQ(a.rows.size(), 60u) << file;
        // 99 lies above the greatest possible ratio, 21, so the first pixel measured replaces it.
        double worst[3] = {99, 99, 99};
        int where[3][3] = {}; // x, y and colour of the worst pixel under each text colour
        // Every pixel of the character cells is tested, not just those a glyph would light. The
        // right edge is clipped because getpixel() returns -1 outside the bitmap, which is no
        // palette index.
        for (const OverlayText &t : OVERLAY_TEXT)
            for (int y = t.y; y < t.y + 8; y++)
                for (int x = t.x; x < std::min(800, t.x + 8 * t.chars); x++) {
                    int under = getpixel(a.bmp, x, y);
                    for (int k = 0; k < 3; k++)
                        if (t.colours & (1 << k)) {
                            double r = Ratio(d.Lum(TEXT_COLOUR_INDEX[k]), d.Lum(under));
                            if (r < worst[k]) {
                                worst[k] = r;
                                where[k][0] = x, where[k][1] = y, where[k][2] = under;
                            }
                        }
                }
        std::printf("%-10s worst text contrast: red %.2f, green %.2f, white %.2f\n", file, worst[0], worst[1],
                    worst[2]);
        for (int k = 0; k < 3; k++)
            EXPECT_GE(worst[k], 4.5) << file << ": colour " << TEXT_COLOUR_INDEX[k] << " over colour "
                                     << where[k][2] << " at (" << where[k][0] << ", " << where[k][1] << ")";
    }
}

TEST(Legibility, EveryShipStandsOutFromEveryFloor)
{
    Data d;
    ASSERT_TRUE(d.Ok());
    std::set<int> floors;
    for (const char *file : ARENAS) {
        Arena a(file, d.tex);
        std::set<int> f = a.FloorColours();
        floors.insert(f.begin(), f.end());
    }
    ASSERT_FALSE(floors.empty());
    PALETTE own_pal;
    // own_pal only receives the file's palette; the ratios read this bitmap's pixels through the
    // game palette in Data.
    BITMAP *own = load_bitmap(DataPath("OwnShip.bmp").c_str(), own_pal);
    ASSERT_NE(own, nullptr);
    double worst = 99;
    // The last turn, at SHIP_YELLOW + 1, stands for OwnShip.bmp, so a failure naming that ship
    // number means that file.
    for (int i = 0; i <= SHIP_YELLOW + 1; i++) {
        BITMAP *b = i <= SHIP_YELLOW ? Bmp(d.ships, i) : own;
        std::vector<int> body = Opaque(b);
        for (int floor : floors) {
            double r = MedianRatio(d, body, d.Lum(floor));
            worst = std::min(worst, r);
            std::printf("%s over floor colour %d: %.2f:1\n",
                        i <= SHIP_YELLOW ? ("ship " + std::to_string(i)).c_str() : "OwnShip", floor, r);
            EXPECT_GE(r, 3.0) << "ship " << i << " over colour " << floor;
        }
    }
    std::printf("worst ship body over a floor: %.2f:1\n", worst);
    // Loaded on its own, outside the datafiles, so Data does not free it.
    destroy_bitmap(own);
}

TEST(Legibility, ShotsStandOutFromFloorAndWalls)
{
    Data d;
    ASSERT_TRUE(d.Ok());
    // every background a shot flies over: each floor colour, and each wall
    // tile of every arena as the eye averages it
    std::vector<std::pair<std::string, double>> backs;
    // Sets, so a floor colour or tile shared by several arenas is measured once.
    std::set<int> tiles, floors;
    for (const char *file : ARENAS) {
        Arena a(file, d.tex);
        std::set<int> f = a.FloorColours();
        floors.insert(f.begin(), f.end());
        for (int r = 0; r < 60; r++)
            for (int c = 0; c < 80; c++)
                if (a.Tile(r, c) >= 0)
                    tiles.insert(a.Tile(r, c));
    }
    for (int f : floors)
        backs.push_back({"floor colour " + std::to_string(f), d.Lum(f)});
    for (int t : tiles) {
        backs.push_back({"wall tile " + std::to_string(t), MeanLum(d, Opaque(Bmp(d.tex, t)))});
    }
    std::vector<std::pair<std::string, BITMAP *>> shots = {{"phaser", Bmp(d.pics, PIC_PHASER)}};
    for (int m = MIS_STANDARD; m <= MIS_TANK; m++)
        shots.push_back({"missile " + std::to_string(m), Bmp(d.mis, m)});
    for (auto &[name, b] : shots) {
        std::vector<int> shot = Opaque(b);
        double worst = 99;
        std::string at;
        for (auto &[back, lum] : backs) {
            double r = MedianRatio(d, shot, lum);
            if (r < worst)
                worst = r, at = back;
        }
        std::printf("%-9s worst %.2f:1, over %s\n", name.c_str(), worst, at.c_str());
        // Over black, a brighter shot needs a median luminance of 0.10, as 0.15 / 0.05 = 3; over a
        // wall averaging 0.10 it needs 0.40, as 0.45 / 0.15 = 3.
        EXPECT_GE(worst, 3.0) << name << " over " << at;
    }
}
