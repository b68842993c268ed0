// contact_sheet.cpp -- shows every object of every datafile on one picture
// (large pictures at half size, sprites enlarged, samples as waveforms with
// their spectrograms beside them, 0 to 8 kHz from the bottom up) and
// renders each arena with the game's own reader and renderer.
// Usage: vennaroikka_contact DATA_DIR OUT_DIR
#include <allegro.h>

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "arena/mapfile.h"
#include "arena/tiles.h"
#include "base/state.h"
#include "base/resources.h"

namespace {
// Loads the datafiles in turn and lays their objects out in rows on one 8-bit bitmap, which is
// cropped and saved as a BMP. main sets the palette first, because the sheet and the arena
// pictures are both saved with it. Heading starts a section; Object asks the shared Cursor for
// room, draws there and moves it on. Textures.dat also goes to Arena, which passes it to the map
// code through globals. A datafile or map that cannot be opened ends the program, while
// OwnShip.bmp may be absent.
std::string dir, out; // the data folder, the folder written to
PALETTE pal;
// Palette indices, not RGB values, since the sheet is 8 bits deep.
int grey = 255, label = 255, dim = 8;
// Set by main before a file's objects are drawn; Object reads it to tell the voices from other
// samples.
std::string current_file;

// Brings a point to the signed 16-bit range. The data is unsigned, so its middle is taken off: an
// 8-bit 0xC0 gives (192 - 128) * 256 = 16384. k is not checked here.
int Value(const SAMPLE *s, unsigned long k)
{
    return s->bits == 16 ? int(static_cast<const unsigned short *>(s->data)[k]) - 0x8000
                         : (int(static_cast<const unsigned char *>(s->data)[k]) - 0x80) * 256;
}

// The sample's spectrogram in a w x h box at (x, y): one column per slice of
// time, each row a band of 8000 / h Hz, from black through the fire colours
// (palette row 2) over 60 dB below the loudest band.
void Spectrogram(BITMAP *sheet, const SAMPLE *s, int x, int y, int w, int h)
{
    constexpr int N = 256;
    constexpr double PI = 3.14159265358979;
    std::vector<double> db(size_t(w) * h);
    double top = -1e9;
    for (int col = 0; col < w; col++) {
        // The middle of the column's time slice: with 1800 points and w = 180, column 0 looks at
        // point 5.
        long centre = long(s->len * (2 * col + 1) / (2 * w));
        for (int row = 0; row < h; row++) {
            double f = 8000.0 * (row + 0.5) / h, re = 0, im = 0;
            for (int k = 0; k < N; k++) {
                long at = centre - N / 2 + k;
                // Points before the start or past the end count as silence, so the edge columns
                // and short samples need no special case.
                if (at < 0 || at >= long(s->len))
                    continue;
                // A Hann window fades both ends to zero, so the cut edges do not spill energy into
                // other bands.
                double v = Value(s, (unsigned long)at) * (0.5 - 0.5 * std::cos(2 * PI * k / (N - 1)));
                re += v * std::cos(2 * PI * f * k / s->freq);
                im -= v * std::sin(2 * PI * f * k / s->freq);
            }
            // The + 1 keeps the logarithm finite: silence gives 0 dB.
            double d = 10 * std::log10(re * re + im * im + 1);
            db[size_t(col) * h + row] = d;
            top = std::max(top, d);
        }
    }
    // A second pass, because the loudest level is known only once all the cells are measured.
    for (int col = 0; col < w; col++)
        for (int row = 0; row < h; row++) {
            // 30 dB below the top gives t = 0.5 and colour 40; the top itself gives 16, held to
            // 15, so colour 47.
            double t = (db[size_t(col) * h + row] - (top - 60)) / 60;
            putpixel(sheet, x + col, y + h - 1 - row, t <= 0 ? 0 : 32 + std::min(15, int(t * 16)));
        }
}

DATAFILE *Load(const char *file)
{
    DATAFILE *df = load_datafile((dir + "/" + file).c_str());
    if (!df) {
        std::fprintf(stderr, "cannot load %s\n", file);
        std::exit(1);
    }
    return df;
}

// Call Place before drawing, as it may start a new row, and Advance afterwards. width has no
// default and must be set first.
struct Cursor {
    int x = 10, y = 0, row_h = 0, width;
    void Place(int w, int h)
    {
        // With width 1270, a 366-wide sample at x = 1000 would end at 1366, so it drops below the
        // tallest object of the row.
        if (x + w > width) {
            x = 10;
            y += row_h + 14;
            row_h = 0;
        }
        row_h = std::max(row_h, h);
    }
    void Advance(int w) { x += w + 12; }
};

void Heading(BITMAP *sheet, Cursor &c, const char *text)
{
    // Closes a part-filled row; an untouched cursor skips this, so the first heading stays at the
    // top.
    if (c.x > 10 || c.row_h) {
        c.y += c.row_h + 14;
        c.x = 10;
        c.row_h = 0;
    }
    textout_ex(sheet, font, text, 10, c.y + 4, label, -1);
    c.y += 18;
}

void Object(BITMAP *sheet, Cursor &c, DATAFILE *df, int i)
{
    char name[16];
    std::snprintf(name, sizeof name, "%d", i);
    if (df[i].type == DAT_BITMAP) {
        BITMAP *b = static_cast<BITMAP *>(df[i].dat);
        // A 30 x 30 sprite is tripled and one 64 wide doubled; from 400 wide up, half takes over.
        int zoom = b->w <= 32 && b->h <= 32 ? 3 : b->w <= 100 ? 2 : 1;
        bool half = b->w >= 400;
        int w = half ? b->w / 2 : b->w * zoom, h = half ? b->h / 2 : b->h * zoom;
        // At least 24 wide, to leave room for the number; the extra 10 rows hold it above the
        // picture.
        c.Place(std::max(w, 24), h + 10);
        textout_ex(sheet, font, name, c.x, c.y, dim, -1);
        rect(sheet, c.x - 1, c.y + 9, c.x + w, c.y + 10 + h, dim);
        if (half)
            stretch_blit(b, sheet, 0, 0, b->w, b->h, c.x, c.y + 10, w, h);
        else
            masked_stretch_blit(b, sheet, 0, 0, b->w, b->h, c.x, c.y + 10, w, h);
        c.Advance(std::max(w, 24));
    } else if (df[i].type == DAT_PALETTE) {
        const RGB *p = static_cast<const RGB *>(df[i].dat);
        (void)p;
        c.Place(128, 138);
        textout_ex(sheet, font, name, c.x, c.y, dim, -1);
        // Colour 35 lands in column 3, row 2 of the 16 x 16 grid.
        for (int k = 0; k < 256; k++)
            rectfill(sheet, c.x + (k % 16) * 8, c.y + 10 + (k / 16) * 8, c.x + (k % 16) * 8 + 7,
                     c.y + 17 + (k / 16) * 8, k);
        c.Advance(128);
    } else if (df[i].type == DAT_SAMPLE) {
        SAMPLE *s = static_cast<SAMPLE *>(df[i].dat);
        const int W = 180, H = 40, GAP = 6;
        c.Place(2 * W + GAP, H + 10);
        char info[64];
        static const char *const voices[] = {"Mad", "Happy", "Odd", "Kid"}, *const roles[] = {
                                                                                "missile", "phaser", "win"};
        // Three roles per voice: i = 7 gives voice 2, "Odd", and role 1, "phaser".
        if (current_file == "sound02.dat" && i < 12)
            std::snprintf(info, sizeof info, "%s  %s, %s  %.2f s", name, voices[i / 3], roles[i % 3],
                          double(s->len) / s->freq);
        else
            std::snprintf(info, sizeof info, "%s  %.2f s", name, double(s->len) / s->freq);
        textout_ex(sheet, font, info, c.x, c.y, dim, -1);
        rect(sheet, c.x - 1, c.y + 9, c.x + W, c.y + 10 + H, dim);
        for (int x = 0; x < W; x++) {
            // the loudest point of each column, up and down from the middle
            unsigned long a = s->len * x / W, b = std::max(a + 1, s->len * (x + 1) / W);
            // Starting from 0 ties each line to the middle, so silence draws a single dot.
            int lo = 0, hi = 0;
            for (unsigned long k = a; k < b && k < s->len; k++) {
                int v = Value(s, k);
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
            vline(sheet, c.x + x, c.y + 10 + H / 2 - hi * (H / 2) / 32768,
                  c.y + 10 + H / 2 - lo * (H / 2) / 32768, 62);
        }
        rect(sheet, c.x + W + GAP - 1, c.y + 9, c.x + 2 * W + GAP, c.y + 10 + H, dim);
        Spectrogram(sheet, s, c.x + W + GAP, c.y + 10, W, H);
        c.Advance(2 * W + GAP);
    }
}

// The arena through the game's own map reader and renderer, into out.
void Arena(DATAFILE *tex, const char *name)
{
    // LoadMap and MapProgram take no arguments, so these globals must be set before they run.
    textures = tex;
    MAP = std::fopen((dir + "/" + name + ".map").c_str(), "r");
    if (!MAP) {
        std::fprintf(stderr, "cannot read %s.map\n", name);
        std::exit(1);
    }
    LoadMap();
    MapProgram();
    save_bitmap((out + "/arena_" + name + ".bmp").c_str(), The_map, pal);
}
} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DATA_DIR OUT_DIR\n", argv[0]);
        return 2;
    }
    install_allegro(SYSTEM_NONE, &errno, atexit);
    // Must come before the bitmaps are made, as create_bitmap uses the current depth.
    set_color_depth(8);
    dir = argv[1];
    out = argv[2];
    The_map = create_bitmap(800, 600);
    MapStruct();
    DATAFILE *pics = Load("pictures.dat");
    for (int i = 0; i < 256; i++)
        pal[i] = static_cast<RGB *>(pics[PIC_PALETTE].dat)[i];
    const char *files[] = {"pictures.dat", "ship.dat",    "Missiles.dat",
                           "Textures.dat", "sound01.dat", "sound02.dat"};
    BITMAP *sheet = create_bitmap(1280, 1700);
    clear_to_color(sheet, 1);
    Cursor c;
    c.width = sheet->w - 10;
    for (const char *file : files) {
        DATAFILE *df = Load(file);
        current_file = file;
        Heading(sheet, c, file);
        for (int i = 0; df[i].type != DAT_END; i++)
            Object(sheet, c, df, i);
        if (std::string(file) == "Textures.dat")
            Arena(df, "Cave"), Arena(df, "Empty"), Arena(df, "Nice"), Arena(df, "Metal");
    }
    Heading(sheet, c, "OwnShip.bmp");
    PALETTE own_pal;
    BITMAP *own = load_bitmap((dir + "/OwnShip.bmp").c_str(), own_pal);
    if (own) {
        c.Place(72, 82);
        masked_stretch_blit(own, sheet, 0, 0, own->w, own->h, c.x, c.y + 10, own->w * 3, own->h * 3);
        c.Advance(72);
    }
    // A sub-bitmap shares the sheet's pixels, so this trims the unused bottom without a copy; min
    // keeps it inside the sheet.
    BITMAP *cut = create_sub_bitmap(sheet, 0, 0, sheet->w, std::min(sheet->h, c.y + c.row_h + 24));
    save_bitmap((out + "/contact_sheet.bmp").c_str(), cut, pal);
    (void)grey;
    return 0;
}
