// The game's data as the generator leaves it in the data folder: every
// datafile object the game reads has the kind and size it is used with, the
// sounds are short, clean and evenly loud, the voices four characters, and every arena is playable from both starts.
#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <queue>
#include <string>
#include <vector>

#include "base/resources.h"
#include "tests/fixture.h"

namespace {

// Loads the generated datafiles, picture and maps from the data folder and checks what the game
// relies on. Loaded opens a datafile through Allegro and unloads it at the end of its scope; the
// tests then count pixels, compare palette entries or turn samples into numbers for loudness,
// brightness and pitch. Maps are read as text into an Arena, whose wall and collision rules feed a
// flood search between the two starts. Helpers such as Count and Wall do not check their input, so
// the null and size assertions have to come first.
std::string DataPath(const std::string &file)
{
    return std::string(VENNAROIKKA_DATA_DIR) + "/" + file;
}

// One datafile loaded by the library itself, unloaded at the end of the test.
struct Loaded {
    // Null when the load failed. Count walks from it unchecked, so assert it first.
    DATAFILE *df;
    explicit Loaded(const std::string &file)
    {
        Headless();
        df = load_datafile(DataPath(file).c_str());
    }
    ~Loaded()
    {
        if (df)
            unload_datafile(df);
    }
    int Count() const
    {
        // The library ends the array with a DAT_END entry, which is not counted.
        int n = 0;
        while (df[n].type != DAT_END)
            n++;
        return n;
    }
};

// One expected object. A w of 0 skips the check of h as well, and both are ignored for anything
// but a bitmap.
struct Want {
    int index;
    int type;
    int w, h; // 0: any size
};

// A failed ASSERT in here leaves only this helper, so after one bad file the calling test still
// goes on to the next.
void ExpectObjects(const char *file, int count, const std::vector<Want> &want)
{
    SCOPED_TRACE(file);
    Loaded l(file);
    ASSERT_NE(l.df, nullptr) << "cannot load";
    EXPECT_EQ(l.Count(), count);
    for (const Want &w : want) {
        SCOPED_TRACE("object " + std::to_string(w.index));
        ASSERT_LT(w.index, l.Count());
        const DATAFILE &o = l.df[w.index];
        // dat is an untyped pointer, so the type has to be right before the cast below.
        ASSERT_EQ(o.type, w.type);
        if (w.type == DAT_BITMAP) {
            auto *b = static_cast<BITMAP *>(o.dat);
            EXPECT_EQ(bitmap_color_depth(b), 8);
            if (w.w) {
                EXPECT_EQ(b->w, w.w);
                EXPECT_EQ(b->h, w.h);
            }
        }
    }
}

constexpr int BMP = DAT_BITMAP, SAMP = DAT_SAMPLE;

} // namespace

TEST(Datafiles, HoldTheCatalogueKindsAndSizes)
{
    ExpectObjects("pictures.dat", PIC_COUNT,
                  {{0, BMP, 400, 400},
                   {1, BMP, 0, 0},
                   {2, BMP, 800, 600},
                   {3, DAT_PALETTE, 0, 0},
                   {4, BMP, 84, 26},
                   {5, BMP, 0, 0},
                   {6, BMP, 400, 400},
                   {7, BMP, 300, 100},
                   {8, BMP, 400, 400},
                   {9, BMP, 800, 600}});
    ExpectObjects("ship.dat", SHIP_COUNT,
                  {{0, BMP, 24, 24},
                   {1, BMP, 26, 26},
                   {2, BMP, 28, 28},
                   {3, BMP, 26, 26},
                   {4, BMP, 30, 30},
                   {5, BMP, 24, 24},
                   {6, BMP, 26, 26},
                   {7, BMP, 30, 30},
                   {8, BMP, 24, 24},
                   {9, BMP, 24, 24},
                   {10, BMP, 0, 0},
                   {11, BMP, 30, 30},
                   {12, BMP, 30, 30},
                   {13, BMP, 30, 30},
                   {14, BMP, 30, 30},
                   {15, BMP, 30, 30},
                   {16, BMP, 30, 30},
                   {17, BMP, 30, 30}});
    ExpectObjects("Missiles.dat", MIS_COUNT,
                  {{0, BMP, 0, 0}, {1, BMP, 8, 12}, {2, BMP, 8, 12}, {3, BMP, 8, 12}, {4, BMP, 8, 12}});
    std::vector<Want> tiles;
    // Tiles fill the 10-pixel grid that Arena works on, hence one size for all.
    for (int i = 0; i < TEX_COUNT; i++)
        tiles.push_back({i, BMP, 10, 10});
    ExpectObjects("Textures.dat", TEX_COUNT, tiles);
    ExpectObjects("sound01.dat", SND_COUNT,
                  {{0, SAMP, 0, 0}, {1, SAMP, 0, 0}, {2, SAMP, 0, 0}, {3, SAMP, 0, 0}, {4, SAMP, 0, 0}});
    std::vector<Want> voices;
    for (int i = 0; i < VOICE_SAMPLES; i++)
        voices.push_back({i, SAMP, 0, 0});
    ExpectObjects("sound02.dat", VOICE_SAMPLES, voices);
}

TEST(Datafiles, PaletteHasTheTextColours)
{
    Loaded l("pictures.dat");
    ASSERT_NE(l.df, nullptr);
    const RGB *pal = static_cast<const RGB *>(l.df[PIC_PALETTE].dat);
    // Allegro's palette components run from 0 to 63, so the 56 asked for below is about 89 percent
    // of full strength.
    auto is = [&](int i, int r, int g, int b) { return pal[i].r == r && pal[i].g == g && pal[i].b == b; };
    EXPECT_TRUE(is(0, 0, 0, 0)) << "colour 0 is black";
    EXPECT_TRUE(is(255, 63, 63, 63)) << "colour 255 is white";
    EXPECT_TRUE(pal[192].r >= 56 && pal[192].g < 20 && pal[192].b < 20) << "colour 192 is Red's clear red";
    EXPECT_TRUE(pal[92].g >= 56 && pal[92].r < 20 && pal[92].b < 20) << "colour 92 is Green's clear green";
}

namespace {
int Pixels(BITMAP *b, int colour)
{
    int n = 0;
    for (int y = 0; y < b->h; y++)
        for (int x = 0; x < b->w; x++)
            n += getpixel(b, x, y) == colour;
    return n;
}
// The weights add up to 1 and the division by 63 scales the result, so black gives 0 and white
// gives 1.
double Brightness(const RGB *pal, int c)
{
    return (0.3 * pal[c].r + 0.59 * pal[c].g + 0.11 * pal[c].b) / 63.0;
}
} // namespace

TEST(Datafiles, SpritesAreSolidWhereTheyMustBe)
{
    Loaded ships("ship.dat"), tex("Textures.dat"), mis("Missiles.dat"), pics("pictures.dat");
    ASSERT_TRUE(ships.df && tex.df && mis.df && pics.df);
    // a ship picture is mostly ship, with see-through corners so it can turn
    for (int i = 0; i <= SHIP_YELLOW; i++) {
        BITMAP *b = Bmp(ships.df, i);
        // Colour 0 is see-through in an 8-bit Allegro sprite. For a 24 x 24 ship more than 144 of
        // the 576 pixels must be solid.
        int clear = Pixels(b, 0), all = b->w * b->h;
        EXPECT_GT(all - clear, all / 4) << "ship " << i;
        EXPECT_EQ(getpixel(b, 0, 0), 0) << "ship " << i;
    }
    // Of 96 pixels at most 75 may be see-through.
    for (int i = MIS_STANDARD; i <= MIS_TANK; i++)
        EXPECT_GT(8 * 12 - Pixels(Bmp(mis.df, i), 0), 20) << "missile " << i;
    EXPECT_GT(Pixels(Bmp(pics.df, PIC_PHASER), 0), 0);
    EXPECT_LT(Pixels(Bmp(pics.df, PIC_PHASER), 0), 36);
    // a wall tile with a colour-0 hole would show the floor through the wall
    for (int i = 0; i < TEX_EMPTY; i++)
        EXPECT_EQ(Pixels(Bmp(tex.df, i), 0), 0) << "texture " << i;
}

TEST(Datafiles, ResultPanelIsLightBehindTheBlackText)
{
    Loaded pics("pictures.dat");
    ASSERT_NE(pics.df, nullptr);
    const RGB *pal = static_cast<const RGB *>(pics.df[PIC_PALETTE].dat);
    // Taking off the picture's corner turns the text area into picture columns 40 to 335 and, for
    // the first line, rows 80 to 87. A line is 37 characters of 8 pixels.
    BITMAP *b = Bmp(pics.df, PIC_RESULT);
    // the game writes at screen x 240 on, y 180, 188, 220, 228, the picture being at (200, 100)
    for (int y0 : {180, 188, 220, 228})
        for (int y = y0; y < y0 + 8; y++)
            for (int x = 240; x < 240 + 37 * 8; x++)
                ASSERT_GT(Brightness(pal, getpixel(b, x - 200, y - 100)), 0.6) << x << "," << y;
}

TEST(Datafiles, ButtonStatesLookDifferent)
{
    Loaded pics("pictures.dat");
    ASSERT_NE(pics.df, nullptr);
    // Five rows of buttons, 20 pixels high, with three states side by side, 100 pixels wide. c
    // starts after a, so a pair is compared once.
    BITMAP *b = Bmp(pics.df, PIC_BUTTONS);
    for (int row = 0; row < 5; row++)
        for (int a = 0; a < 3; a++)
            for (int c = a + 1; c < 3; c++) {
                int differ = 0;
                for (int y = 0; y < 20; y++)
                    for (int x = 0; x < 100; x++)
                        differ +=
                            getpixel(b, a * 100 + x, row * 20 + y) != getpixel(b, c * 100 + x, row * 20 + y);
                // A button has 2000 pixels, so more than a fifth of them must change between two
                // states.
                EXPECT_GT(differ, 400) << "row " << row << " states " << a << " and " << c;
            }
}

namespace {
// Samples are stored unsigned; 16-bit ones centre on 0x8000.
std::vector<int> Values(const SAMPLE *s)
{
    std::vector<int> v(s->len);
    // Both depths end on the 16-bit scale: an 8-bit 0x80 gives 0, 0xFF gives 127 * 256 = 32512 and
    // 0 gives -32768.
    for (unsigned long i = 0; i < s->len; i++)
        v[i] = s->bits == 16 ? int(static_cast<const unsigned short *>(s->data)[i]) - 0x8000
                             : (int(static_cast<const unsigned char *>(s->data)[i]) - 0x80) * 256;
    return v;
}

double RmsDb(const std::vector<int> &v)
{
    // v must not be empty, as the mean below divides by its size.
    double sum = 0;
    for (int x : v)
        sum += double(x) * x;
    // Mean square against full scale, in decibels. The tiny addend keeps the logarithm finite:
    // silence gives -200.
    return 10 * std::log10(sum / double(v.size()) / (32768.0 * 32768.0) + 1e-20);
}

// How high a sound's energy lies: its RMS frequency, from the energy of its
// first difference against its own.
double BrightnessHz(const std::vector<int> &v)
{
    double e = 0, de = 0;
    for (size_t i = 1; i < v.size(); i++) {
        e += double(v[i]) * v[i];
        de += double(v[i] - v[i - 1]) * (v[i] - v[i - 1]);
    }
    // For a sine the root of de / e is about 2 * pi * f / 22050, so the factor in front turns it
    // back into hertz: 1000 Hz comes out near 997. High frequencies read too low, but their order
    // is kept. The 1 avoids dividing by zero in silence.
    return 22050 / (2 * 3.14159265) * std::sqrt(de / (e + 1));
}

// The voice's typical pitch: the median over its voiced 40 ms frames of the
// lag with the strongest normalised autocorrelation, 60 to 1000 Hz.
double PitchHz(const std::vector<int> &raw)
{
    // low-passed first (two poles at about 500 Hz) so the formants cannot pass for the pitch
    std::vector<int> v(raw.size());
    // k is the smoothing factor of one 500 Hz pole, about 0.13 at this rate. a feeds b, which
    // makes the second pole.
    double a = 0, b = 0, k = 1 - std::exp(-2 * 3.14159265 * 500 / 22050);
    for (size_t i = 0; i < raw.size(); i++) {
        a += k * (raw[i] - a);
        b += k * (a - b);
        v[i] = int(b);
    }
    // 882 samples are 40 ms at 22050 Hz. The lags run from 22, about 1000 Hz, to 551, about 40 Hz.
    constexpr int N = 882, MIN_LAG = 22050 / 1000, MAX_LAG = 22050 / 40;
    std::vector<double> found;
    // Frames overlap by half. The bound leaves room for the farthest read, at + N - 1 + MAX_LAG +
    // 1. A sound of 1433 samples or fewer has no frame at all.
    for (size_t at = 0; at + N + MAX_LAG < v.size(); at += N / 2) {
        double energy = 0;
        for (int i = 0; i < N; i++)
            energy += double(v[at + i]) * v[at + i];
        if (energy / N < 500.0 * 500.0)
            continue; // a pause, not a voiced sound
        // Indexed by lag. One lag more is computed at both ends so that the peak test can look at
        // both neighbours.
        std::vector<double> r(MAX_LAG + 2, 0);
        for (int lag = MIN_LAG - 1; lag <= MAX_LAG + 1; lag++) {
            double xy = 0, yy = 0;
            for (int i = 0; i < N; i++) {
                xy += double(v[at + i]) * v[at + i + lag];
                yy += double(v[at + i + lag]) * v[at + i + lag];
            }
            // Dividing by both energies makes a perfect repeat come out at about 1, whatever the
            // loudness.
            r[lag] = xy / std::sqrt(energy * yy + 1);
        }
        double best = *std::max_element(r.begin() + MIN_LAG, r.begin() + MAX_LAG + 1);
        // the first peak nearly as strong as the best: the period, not a multiple of it
        int lag_of = MIN_LAG;
        // Strength alone is not enough, since a smooth wave also matches itself at very short
        // lags, so the lag must be a local peak too. A 200 Hz voice repeats at about 110, 220 and
        // 331 samples; the first is taken, and 22050 / 110 is about 200.
        while (lag_of < MAX_LAG &&
               !(r[lag_of] >= 0.9 * best && r[lag_of] >= r[lag_of - 1] && r[lag_of] >= r[lag_of + 1]))
            lag_of++;
        // A frame whose best match is weak has no clear period and gets no vote.
        if (best > 0.5)
            found.push_back(22050.0 / lag_of);
    }
    // 0 means that no frame had a pitch.
    if (found.empty())
        return 0;
    std::sort(found.begin(), found.end());
    return found[found.size() / 2];
}
} // namespace

TEST(Datafiles, SoundsAreShortLoudAndNeverClip)
{
    std::printf("sample          length    RMS     peak  (dBFS)\n");
    for (const char *file : {"sound01.dat", "sound02.dat"}) {
        Loaded l(file);
        ASSERT_NE(l.df, nullptr) << file;
        // -200 is the floor of RmsDb and 0 is full scale, so the first sound replaces both.
        double loudest = -200, quietest = 0;
        for (int i = 0; i < l.Count(); i++) {
            SCOPED_TRACE(std::string(file) + " object " + std::to_string(i));
            const SAMPLE *s = Smp(l.df, i);
            EXPECT_EQ(s->freq, 22050);
            EXPECT_FALSE(s->stereo);
            // More than 1102 samples and fewer than 22050: from about 50 ms to just under a
            // second.
            EXPECT_GT(s->len, 22050ul / 20);
            EXPECT_LT(s->len, 22050ul);
            std::vector<int> v = Values(s);
            int peak = 0;
            for (int x : v)
                peak = std::max(peak, std::abs(x));
            // Full scale fails on either side, 32767 as well as -32768.
            EXPECT_LT(peak, 32767) << "clips";
            // 16000 is about 6.2 dB below full scale.
            EXPECT_GT(peak, 16000) << "too quiet";
            double rms = RmsDb(v);
            loudest = std::max(loudest, rms);
            quietest = std::min(quietest, rms);
            std::printf("%s %2d  %5.2f s  %6.1f  %6.1f\n", file, i, double(s->len) / 22050, rms,
                        20 * std::log10(peak / 32768.0));
        }
        // the voices are heard over each other; effects may differ a little more
        EXPECT_LE(loudest - quietest, std::string(file) == "sound02.dat" ? 3.0 : 6.0) << file;
    }
}

TEST(Datafiles, VoicesAreFourCharacters)
{
    Loaded l("sound02.dat");
    ASSERT_NE(l.df, nullptr);
    // Voice v has objects 3v to 3v + 2, so the count must be right before they are indexed.
    ASSERT_EQ(l.Count(), VOICE_SAMPLES);
    double bright[VOICE_COUNT], pitch[VOICE_COUNT];
    for (int v = 0; v < VOICE_COUNT; v++) {
        // the hurt cries come again and again in a fight: short
        for (int k : {0, 1})
            EXPECT_LT(Smp(l.df, 3 * v + k)->len, 22050ul * 6 / 10) << "voice " << v << " sample " << k;
        std::vector<double> b, p;
        for (int k = 0; k < 3; k++) {
            std::vector<int> w = Values(Smp(l.df, 3 * v + k));
            b.push_back(BrightnessHz(w));
            p.push_back(PitchHz(w));
        }
        // The middle of three sorted values stands for the voice, so one odd sample cannot decide
        // it.
        std::sort(b.begin(), b.end());
        std::sort(p.begin(), p.end());
        bright[v] = b[1];
        pitch[v] = p[1];
        std::printf("voice %d: brightness %.0f Hz", v, bright[v]);
        // Pitch is shown for the two voices judged by it. For the others the format is a bare
        // newline, and printf ignores the extra argument.
        std::printf(v == 1 || v == 3 ? ", pitch %.0f Hz\n" : "\n", pitch[v]);
    }
    // Mad is the low, dark one
    for (int v : {1, 2, 3})
        EXPECT_GT(bright[v], bright[0] * 1.4) << "voice " << v;
    // Happy and Kid are plain voices with a clear pitch, Kid's the higher
    EXPECT_GT(pitch[1], 150);
    // With voice 1 at 200 Hz, voice 3 would have to lie above 220.
    EXPECT_GT(pitch[3], pitch[1] * 1.1);
}

TEST(OwnShip, IsAn8BitPictureInTheGamePalette)
{
    Headless();
    PALETTE own_pal;
    BITMAP *own = load_bitmap(DataPath("OwnShip.bmp").c_str(), own_pal);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(bitmap_color_depth(own), 8);
    EXPECT_EQ(own->w, 24);
    EXPECT_EQ(own->h, 24);
    EXPECT_GT(24 * 24 - Pixels(own, 0), 24 * 24 / 3);
    // This bitmap belongs to the caller of load_bitmap, unlike the datafile pictures, which go
    // with their Loaded.
    destroy_bitmap(own);
    // the palette stored in the file is the game's, so paint programs show the game's colours
    Loaded pics("pictures.dat");
    ASSERT_NE(pics.df, nullptr);
    const RGB *pal = static_cast<const RGB *>(pics.df[PIC_PALETTE].dat);
    // Compared by component, since Allegro's RGB also has a filler byte that carries no colour.
    for (int i = 0; i < 256; i++)
        ASSERT_TRUE(own_pal[i].r == pal[i].r && own_pal[i].g == pal[i].g && own_pal[i].b == pal[i].b) << i;
    std::ifstream txt(DataPath("OwnShip.txt"));
    // The extra parentheses round the first iterator keep this from being parsed as a function
    // declaration. If the file cannot be opened, the string is empty and both searches fail.
    std::string all((std::istreambuf_iterator<char>(txt)), std::istreambuf_iterator<char>());
    EXPECT_NE(all.find("24 x 24"), std::string::npos);
    EXPECT_NE(all.find("Error reading OwnShip.bmp"), std::string::npos);
}

// ---- arenas ----

namespace {
// Cells of 10 pixels, so the grid covers the 800 x 600 screen.
constexpr int ROWS = 60, COLS = 80;

// A map kept as its text lines. The methods index 60 rows of 80 characters unchecked, so the lines
// must have that full size.
struct Arena {
    std::vector<std::string> lines;
    bool Wall(int r, int c) const
    {
        char ch = lines[r][c];
        return (ch >= '1' && ch <= '9') || (ch >= 'a' && ch <= 'i');
    }
    // The game's rule for a ship of size s at (x, y) against wall tile (r, c).
    bool Hits(int x, int y, int s, int r, int c) const
    {
        // Offsets from the ship's corner to the tile's; both axes must pass. For size 26 the
        // offset must lie between -10 and 25: a ship at y 211 under a tile at 200 has -11, and -11
        // + 26 = 15 is not above 15, so it is clear, while at y 210 it hits.
        int dx = 10 * c - x, dy = 10 * r - y;
        return std::abs(dy) < s && std::abs(dy + s) > s / 2 + 2 && std::abs(dx) < s &&
               std::abs(dx + s) > s / 2 + 2;
    }
    // For a ship of 30 the tiles that can hit start between 12 pixels before and 29 after its
    // corner, so the window searched is wide enough. A larger size would need this checked again.
    bool Blocked(int x, int y, int s) const
    {
        // only tiles near the ship can meet it
        for (int r = std::max(0, (y - 30) / 10); r <= std::min(ROWS - 1, (y + 40) / 10); r++)
            for (int c = std::max(0, (x - 30) / 10); c <= std::min(COLS - 1, (x + 40) / 10); c++)
                if (Wall(r, c) && Hits(x, y, s, r, c))
                    return true;
        return false;
    }
    // Any wall tile within pad pixels of the box?
    bool Clear(int x0, int y0, int x1, int y1, int pad) const
    {
        // Strict comparisons let a tile touch the padded box. For x from 30 to 60 with pad 10 the
        // box grows to 20 to 70: columns 2 to 6 must be free, while column 1 ends at 20 and column
        // 7 starts at 70.
        for (int r = 0; r < ROWS; r++)
            for (int c = 0; c < COLS; c++)
                if (Wall(r, c) && 10 * c < x1 + pad && 10 * c + 10 > x0 - pad && 10 * r < y1 + pad &&
                    10 * r + 10 > y0 - pad)
                    return false;
        return true;
    }
};

Arena ReadArena(const std::string &file)
{
    // A file that cannot be opened leaves lines empty, so check the count before asking about
    // cells.
    Arena a;
    std::ifstream in(DataPath(file));
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        a.lines.push_back(line);
    }
    return a;
}

// Ship positions a 30-pixel ship reaches from (x, y) by steps of two pixels,
// with the game's wrap-round at the screen edges.
bool Reaches(const Arena &a, int x0, int y0, int x1, int y1)
{
    // The largest size in the start test. Smaller ships hit fewer tiles from the same position, so
    // a route for this one serves them too.
    constexpr int S = 30;
    // A step right from 800 gives 802, which becomes -20. The limits are even, so positions stay
    // on the two-pixel grid.
    auto wrap = [](int &x, int &y) {
        if (x > 800)
            x = -20;
        if (x < -20)
            x = 800;
        if (y > 600)
            y = -20;
        if (y < -20)
            y = 600;
    };
    // x from -20 to 800 in twos makes 411 columns and y up to 600 makes 311 rows, so the last
    // number is 127820. Coordinates must be even, or two neighbours would share a number.
    auto id = [](int x, int y) { return ((y + 20) / 2) * 411 + (x + 20) / 2; };
    std::vector<char> seen(411 * 311, 0);
    std::queue<std::pair<int, int>> todo;
    todo.push({x0, y0});
    // Marked when queued, not when taken out, so no position is queued twice and the search must
    // end.
    seen[id(x0, y0)] = 1;
    while (!todo.empty()) {
        auto [x, y] = todo.front();
        todo.pop();
        if (x == x1 && y == y1)
            return true;
        const int steps[4][2] = {{2, 0}, {-2, 0}, {0, 2}, {0, -2}};
        for (auto &st : steps) {
            int nx = x + st[0], ny = y + st[1];
            wrap(nx, ny);
            // The look-up comes before the costlier tile scan. Blocked positions stay unmarked and
            // may be scanned again from another side.
            if (!seen[id(nx, ny)] && !a.Blocked(nx, ny, S)) {
                seen[id(nx, ny)] = 1;
                todo.push({nx, ny});
            }
        }
    }
    return false;
}

int Walls(const Arena &a)
{
    int n = 0;
    for (int r = 0; r < ROWS; r++)
        for (int c = 0; c < COLS; c++)
            n += a.Wall(r, c);
    return n;
}
} // namespace

// The parameter is a map's file name; the TEST_P bodies below run once for each map listed further
// down.
class Arenas : public ::testing::TestWithParam<const char *> {};

TEST_P(Arenas, AreSixtyLinesOfEightyKnownCells)
{
    Arena a = ReadArena(GetParam());
    ASSERT_EQ(a.lines.size(), size_t(ROWS));
    for (int r = 0; r < ROWS; r++) {
        // The width must hold before cells are read by column.
        ASSERT_EQ(a.lines[r].size(), size_t(COLS)) << "line " << r;
        for (char ch : a.lines[r])
            ASSERT_TRUE(ch == ' ' || ch == '0' || (ch >= '1' && ch <= '9') || (ch >= 'a' && ch <= 'i'))
                << "line " << r << " '" << ch << "'";
    }
}

TEST_P(Arenas, StartsAreClearForEveryShipSize)
{
    Arena a = ReadArena(GetParam());
    ASSERT_EQ(a.lines.size(), size_t(ROWS));
    // The starts are fixed at the outer corner, so Red's x and Green's y move with the size: at 24
    // Red is at x 746, at 30 at 740.
    for (int s : {24, 26, 28, 30}) {
        EXPECT_TRUE(a.Clear(770 - s, 30, 770, 30 + s, 10)) << "Red, size " << s;
        EXPECT_TRUE(a.Clear(30, 570 - s, 30 + s, 570, 10)) << "Green, size " << s;
        EXPECT_FALSE(a.Blocked(770 - s, 30, s));
        EXPECT_FALSE(a.Blocked(30, 570 - s, s));
    }
    // Bot matches use other starts, tested here with boxes of 26 pixels.
    EXPECT_TRUE(a.Clear(740, 70, 766, 96, 10)) << "Red in a bot match";
    EXPECT_TRUE(a.Clear(50, 500, 76, 526, 10)) << "the bot";
}

TEST_P(Arenas, RedCanFlyToGreen)
{
    Arena a = ReadArena(GetParam());
    ASSERT_EQ(a.lines.size(), size_t(ROWS));
    // These are the size 30 starts: 770 - 30 = 740 for Red and 570 - 30 = 540 for Green.
    EXPECT_TRUE(Reaches(a, 740, 30, 30, 540));
}

namespace {
std::string ArenaName(const ::testing::TestParamInfo<const char *> &p)
{
    // GoogleTest allows no dot in a test name, so Cave.map becomes Cave.
    std::string s = p.param;
    return s.substr(0, s.find('.'));
}
} // namespace

INSTANTIATE_TEST_SUITE_P(Data, Arenas, ::testing::Values("Cave.map", "Empty.map", "Nice.map", "Metal.map"),
                         ArenaName);

TEST(ArenaLayouts, HaveTheirCharacter)
{
    Arena empty = ReadArena("Empty.map"), nice = ReadArena("Nice.map");
    ASSERT_EQ(empty.lines.size(), size_t(ROWS));
    ASSERT_EQ(nice.lines.size(), size_t(ROWS));
    // Empty: walls only on the border frame
    for (int r = 1; r < ROWS - 1; r++)
        for (int c = 1; c < COLS - 1; c++)
            ASSERT_FALSE(empty.Wall(r, c)) << r << "," << c;
    // Nice: the same seen in a mirror, either way
    for (int r = 0; r < ROWS; r++)
        for (int c = 0; c < COLS; c++) {
            // The characters themselves are compared, so the kind of tile must match, not just
            // wall against floor.
            ASSERT_EQ(nice.lines[r][c], nice.lines[r][COLS - 1 - c]) << r << "," << c;
            // Both mirrors together make a half turn, which takes Red's corner onto Green's, so
            // the two sides start with the same surroundings.
            ASSERT_EQ(nice.lines[r][c], nice.lines[ROWS - 1 - r][c]) << r << "," << c;
        }
    // A border one cell thick has 2 * 80 + 2 * 58 = 276 cells, so more than 300 means walls inside
    // it as well.
    for (const char *f : {"Cave.map", "Nice.map", "Metal.map"})
        EXPECT_GT(Walls(ReadArena(f)), 300) << f;
}
