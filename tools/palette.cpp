// palette.cpp -- the game palette: sixteen rows of sixteen colours, each row a
// ramp from dark to light (greys, steel, fire, ice, stone, green, brick, gold,
// blue, purple, moss, sand, red, teal, wood, pink), plus the three text colours.
#include "tools/palette.h"

#include <array>
#include <cmath>
#include <vector>

namespace {

// Builds the game's 256 colours from ramps of stops and answers look-ups against them. Build
// blends each row of sixteen, then puts the text colours over single entries; Tables rounds the
// result to the 6-bit form and keeps a second copy scaled back to 0..255. The first call to
// GamePalette, PaletteRgb or Nearest creates both tables through T, and later calls share them.
// Colour matching therefore works on the rounded colours, not on the finer ramp values.
struct Stop {
    int at;
    int r, g, b;
};

// One row of the palette: colours between the stops are linear blends.
void Ramp(std::array<Rgb, 256> &pal, int row, std::vector<Stop> stops)
{
    // Stops must rise in position and run from 0 to 15, or entries of the row stay unset.
    // Neighbouring segments both write their shared stop, with the same value. In row 0, entry 8
    // lies halfway from 1 to 15, so its red is 14 + 222 * 0.5 = 125.
    for (size_t s = 0; s + 1 < stops.size(); s++) {
        const Stop &a = stops[s], &b = stops[s + 1];
        for (int i = a.at; i <= b.at; i++) {
            float t = b.at == a.at ? 0.f : float(i - a.at) / float(b.at - a.at);
            pal[row * 16 + i] = {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
        }
    }
}

std::array<Rgb, 256> Build()
{
    std::array<Rgb, 256> p{};
    Ramp(p, 0, {{0, 0, 0, 0}, {1, 14, 14, 16}, {15, 236, 236, 236}});
    Ramp(p, 1, {{0, 12, 14, 22}, {5, 62, 70, 90}, {10, 140, 150, 172}, {15, 236, 242, 252}});
    Ramp(p, 2,
         {{0, 28, 2, 0},
          {4, 130, 16, 0},
          {8, 226, 70, 0},
          {11, 255, 150, 20},
          {13, 255, 214, 90},
          {15, 255, 252, 220}});
    Ramp(p, 3,
         {{0, 2, 10, 40}, {5, 22, 64, 140}, {10, 90, 170, 232}, {13, 176, 228, 255}, {15, 238, 250, 255}});
    Ramp(p, 4, {{0, 22, 20, 18}, {6, 92, 84, 74}, {11, 162, 152, 136}, {15, 232, 224, 206}});
    Ramp(p, 5, {{0, 0, 22, 2}, {6, 16, 100, 16}, {11, 40, 200, 40}, {15, 200, 255, 196}});
    Ramp(p, 6,
         {{0, 32, 8, 4}, {5, 112, 40, 20}, {10, 184, 84, 46}, {13, 232, 152, 110}, {15, 252, 216, 190}});
    Ramp(p, 7,
         {{0, 32, 20, 0}, {5, 142, 100, 0}, {10, 232, 190, 20}, {13, 255, 238, 120}, {15, 255, 255, 222}});
    Ramp(p, 8,
         {{0, 0, 0, 44}, {5, 12, 42, 164}, {10, 44, 112, 255}, {13, 150, 190, 255}, {15, 228, 238, 255}});
    Ramp(p, 9, {{0, 26, 0, 32}, {5, 100, 22, 132}, {10, 182, 72, 222}, {15, 236, 180, 255}});
    Ramp(p, 10, {{0, 12, 20, 6}, {5, 52, 80, 22}, {10, 112, 150, 42}, {15, 196, 224, 112}});
    Ramp(p, 11, {{0, 40, 20, 6}, {6, 162, 92, 32}, {11, 232, 162, 82}, {15, 252, 228, 172}});
    // Step 0 is the red text slot and no part of the ramp, which starts dark at step 1; adjacent
    // stops leave nothing to blend between them.
    Ramp(p, 12,
         {{0, 255, 40, 40},
          {1, 30, 0, 0},
          {5, 112, 0, 6},
          {9, 204, 20, 20},
          {12, 255, 92, 92},
          {15, 255, 194, 194}});
    Ramp(p, 13, {{0, 0, 26, 26}, {5, 0, 100, 100}, {10, 40, 190, 180}, {15, 172, 250, 240}});
    Ramp(p, 14, {{0, 22, 10, 4}, {5, 82, 46, 20}, {10, 152, 96, 50}, {15, 214, 174, 124}});
    Ramp(p, 15,
         {{0, 42, 10, 26}, {5, 160, 40, 100}, {10, 255, 112, 182}, {14, 255, 210, 234}, {15, 255, 255, 255}});
    // Must follow the ramps, since these replace ramp entries: 92 is row 5 step 12, 192 is row 12
    // step 0.
    p[COL_GREEN_TEXT] = {40, 255, 40};
    p[COL_RED_TEXT] = {255, 76, 76}; // as light as a clear red goes: legible over the dark walls
    p[COL_WHITE] = {255, 255, 255};
    return p;
}

struct Tables {
    PALETTE six;
    std::array<Rgb, 256> shown;
    Tables()
    {
        std::array<Rgb, 256> p = Build();
        for (int i = 0; i < 256; i++) {
            auto six_of = [](float v) {
                return (unsigned char)std::lround(std::fmin(std::fmax(v, 0.f), 255.f) * 63.f / 255.f);
            };
            six[i].r = six_of(p[i].r);
            six[i].g = six_of(p[i].g);
            six[i].b = six_of(p[i].b);
            six[i].filler = 0;
            // Scaled back after rounding: 236 becomes 58 of 63, which shows as about 234.8.
            shown[i] = {six[i].r * 255.f / 63.f, six[i].g * 255.f / 63.f, six[i].b * 255.f / 63.f};
        }
    }
};

const Tables &T()
{
    // Built at the first call, so use from another file's static initialiser does not depend on
    // start-up order.
    static Tables t;
    return t;
}

} // namespace

const PALETTE &GamePalette()
{
    return T().six;
}

Rgb PaletteRgb(int i)
{
    return T().shown[i];
}

// A higher first keeps low entries, such as see-through 0, out of the search. On a tie the lowest
// index wins.
int Nearest(Rgb c, int first)
{
    // "Redmean" weighting: close to how different two colours look, cheap.
    int best = first;
    float best_d = 1e30f;
    for (int i = first; i < 256; i++) {
        const Rgb &p = T().shown[i];
        float rm = (c.r + p.r) * 0.5f;
        float dr = c.r - p.r, dg = c.g - p.g, db = c.b - p.b;
        // Squared distance is enough for comparing. Between reds red weighs nearly 3 and blue 2;
        // where both colours lack red it is the reverse.
        float d = (2.f + rm / 256.f) * dr * dr + 4.f * dg * dg + (2.f + (255.f - rm) / 256.f) * db * db;
        if (d < best_d) {
            best_d = d;
            best = i;
        }
    }
    return best;
}
