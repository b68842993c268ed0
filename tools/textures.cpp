// textures.cpp -- the eighteen 10 x 10 wall tiles. Rock, moss and ice are
// seamless (their noise repeats every 10 pixels) so walls of them read as one
// mass; bricks, blocks and plates show their joints on purpose.
#include <algorithm>
#include <cmath>
#include <functional>

#include "tools/art.h"
#include "tools/canvas.h"
#include "tools/output.h"
#include "tools/random.h"

namespace {

// Value noise that repeats every 10 pixels: a lattice of cells x cells.
float Noise(float x, float y, int cells, uint32_t seed)
{
    return LatticeNoise(x * cells / 10.f, y * cells / 10.f, cells, cells, seed);
}

float Fractal(float x, float y, uint32_t seed)
{
    return 0.5f * Noise(x, y, 2, seed) + 0.3f * Noise(x, y, 5, seed + 1) + 0.2f * Noise(x, y, 10, seed + 2);
}

// Three-stop ramp.
Rgb Tri(Rgb a, Rgb b, Rgb c, float t)
{
    t = std::clamp(t, 0.f, 1.f);
    return t < 0.5f ? Mix(a, b, t * 2) : Mix(b, c, t * 2 - 1);
}

// Raised edges: light on the top and left rows, dark on the bottom and right.
Rgb Bevel(Rgb c, int x, int y, int x0, int y0, int x1, int y1, float k)
{
    if (x == x0 || y == y0)
        return Mix(c, Hex(0xffffff), k);
    if (x == x1 || y == y1)
        return Mix(c, Hex(0x000000), k * 1.3f);
    return c;
}

using Texel = std::function<Rgb(int x, int y)>;

BITMAP *Tile(const Texel &f)
{
    Canvas c(10, 10);
    c.Wash([&](float x, float y) { return f(int(x), int(y)); });
    return ToSprite(c);
}

// Rubble: a few stones per tile (cells around points that repeat every 10
// pixels), each lit from the upper left, dark in the cracks between them.
Rgb Rock(int x, int y, uint32_t seed, Rgb a, Rgb b, Rgb c)
{
    Random rnd(seed * 7 + 3);
    float px[3], py[3], tone[3];
    for (int i = 0; i < 3; i++) {
        px[i] = rnd.Range(0, 10);
        py[i] = rnd.Range(0, 10);
        tone[i] = rnd.Range(0.42f, 0.7f);
    }
    float fx = x + 0.5f, fy = y + 0.5f, d1 = 1e9f, d2 = 1e9f, ox = 0, oy = 0;
    int near = 0;
    for (int i = 0; i < 3; i++)
        for (int wy = -1; wy <= 1; wy++)
            for (int wx = -1; wx <= 1; wx++) {
                float dx = fx - (px[i] + 10 * wx), dy = fy - (py[i] + 10 * wy);
                float d = std::sqrt(dx * dx + dy * dy);
                if (d < d1) {
                    d2 = d1;
                    d1 = d;
                    near = i;
                    ox = dx;
                    oy = dy;
                } else if (d < d2) {
                    d2 = d;
                }
            }
    if (d2 - d1 < 0.7f)
        return Mix(a, b, 0.4f); // a crack
    float lit = tone[near] - 0.05f * (ox + oy) + 0.12f * (Noise(fx, fy, 10, seed) - 0.5f);
    return Tri(a, b, c, lit);
}

Rgb Facet(int x, int y, Rgb d, Rgb m, Rgb l)
{
    // a gem cut in four: each triangle toward an edge lit differently
    int dx = x - 5, dy = y - 5;
    Rgb c;
    if (std::abs(dx) + std::abs(dy) <= 2)
        c = l;
    else if (dy < 0 && std::abs(dx) <= -dy)
        c = Mix(m, l, 0.5f);
    else if (dx < 0)
        c = m;
    else if (dy > 0 && std::abs(dx) <= dy)
        c = d;
    else
        c = Mix(d, m, 0.4f);
    return Bevel(c, x, y, 0, 0, 9, 9, 0.25f);
}

} // namespace

void MakeTextures()
{
    const char *T = "Textures.dat";
    const Rgb rock_d = Hex(0x2a2420), rock_m = Hex(0x6c6258), rock_l = Hex(0xaea290);
    // codes 1-3: one rock at three depths: inside, deep inside, and the pale rim at the air
    AddBitmap(T, "rock", Tile([=](int x, int y) { return Rock(x, y, 1, rock_d, rock_m, rock_l); }));
    AddBitmap(T, "rock_deep", Tile([=](int x, int y) {
        return Rock(x, y, 2, Scale(rock_d, 0.7f), Scale(rock_m, 0.72f), Scale(rock_l, 0.75f));
    }));
    AddBitmap(T, "rock_rim", Tile([=](int x, int y) {
        Rgb c = Rock(x, y, 3, Scale(rock_m, 0.8f), Mix(rock_l, rock_m, 0.3f), Hex(0xd8ccb4));
        if ((x == 6 && y == 2) || (x == 2 && y == 7))
            c = Hex(0xd8ccb4);
        if ((x == 7 && y == 3) || (x == 3 && y == 8))
            c = Hex(0x2a2420);
        return c;
    }));
    // code 4: rock with moss hanging from its lower edge
    AddBitmap(T, "rock_mossy", Tile([=](int x, int y) {
        Rgb rock = Rock(x, y, 1, rock_d, rock_m, rock_l);
        float reach = 2 + 3 * Noise(x, 0, 5, 13) + 1.5f * Noise(x, y, 10, 14);
        Rgb moss = Mix(Hex(0x2a5a12), Hex(0x8ac040), Noise(x, y, 10, 15));
        return y >= 10 - reach ? moss : rock;
    }));
    // code 5: dark rock split by glowing seams
    AddBitmap(T, "lava", Tile([](int x, int y) {
        float n = Fractal(x, y, 15);
        if (std::fabs(n - 0.5f) < 0.04f)
            return Mix(Hex(0xff5000), Hex(0xffe060), 1 - std::fabs(n - 0.5f) / 0.04f);
        return Rock(x, y, 15, Hex(0x140a08), Hex(0x3a241c), Hex(0x604030));
    }));
    // code 6: red brick, two courses, joints staggered
    AddBitmap(T, "brick", Tile([](int x, int y) {
        int course = y / 5, yy = y % 5;
        int xx = (x + (course ? 5 : 0)) % 10;
        if (yy == 4 || xx == 9)
            return Mix(Hex(0x5a524a), Hex(0x8a8278), Noise(x, y, 5, 9)); // mortar
        Rgb c = Mix(Hex(0x8a2a14), Hex(0xc8502c), Fractal(x, y, 4));
        return Bevel(c, xx, yy, 0, 0, 8, 3, 0.22f);
    }));
    // code 7: dressed stone block
    AddBitmap(T, "block", Tile([](int x, int y) {
        Rgb c = Mix(Hex(0x6a6c70), Hex(0x9a9ca2), Fractal(x, y, 5));
        return Bevel(c, x, y, 0, 0, 9, 9, 0.4f);
    }));
    // code 8: riveted steel plate
    AddBitmap(T, "plate", Tile([](int x, int y) {
        Rgb c = Mix(Hex(0x6a7890), Hex(0xa8b4c8), (18 - x - y) / 18.f);
        if ((x == 2 || x == 7) && (y == 2 || y == 7))
            c = Hex(0xe8eef8);
        if ((x == 3 || x == 8) && (y == 3 || y == 8))
            c = Hex(0x30384a);
        return Bevel(c, x, y, 0, 0, 9, 9, 0.45f);
    }));
    // code 9: tread plate, raised diagonal ribs
    AddBitmap(T, "tread", Tile([](int x, int y) {
        Rgb c = Hex(0x5a6478);
        int d = (x + y) % 5;
        if (d == 0)
            c = Hex(0xb8c4d8);
        else if (d == 1)
            c = Hex(0x323a4a);
        return Bevel(c, x, y, 0, 0, 9, 9, 0.3f);
    }));
    // code a: dark steel with a signal lamp
    AddBitmap(T, "darksteel", Tile([](int x, int y) {
        Rgb c = Mix(Hex(0x1c2028), Hex(0x3a404c), (18 - x - y) / 18.f);
        if (x >= 4 && x <= 5 && y >= 4 && y <= 5)
            c = (x == 4 && y == 4) ? Hex(0xffe0a0) : Hex(0xff8020);
        return Bevel(c, x, y, 0, 0, 9, 9, 0.35f);
    }));
    // code b: hazard stripes
    AddBitmap(T, "hazard", Tile([](int x, int y) {
        Rgb c = ((x + y) % 10) < 5 ? Hex(0xf0c000) : Hex(0x202020);
        return Bevel(c, x, y, 0, 0, 9, 9, 0.25f);
    }));
    // code c: clear ice with streaks of light
    AddBitmap(T, "ice", Tile([](int x, int y) {
        float n = Fractal(x, y, 8);
        Rgb c = Tri(Hex(0x3878c0), Hex(0x80c0f0), Hex(0xe0f8ff), n);
        if ((x - y + 10) % 10 == 3 || (x - y + 10) % 10 == 4)
            c = Mix(c, Hex(0xffffff), 0.6f);
        return c;
    }));
    // code d: cracked deep ice
    AddBitmap(T, "ice_cracked", Tile([](int x, int y) {
        Rgb c = Mix(Hex(0x184890), Hex(0x4890d0), Fractal(x, y, 10));
        bool crack = (x == (y * 3 / 4 + 2) % 10) || (y == 6 && x > 4) || (x == 1 && y < 4);
        return crack ? Hex(0xe8f8ff) : c;
    }));
    // code e: gold with a raised diamond
    AddBitmap(T, "gold", Tile([](int x, int y) {
        int d = std::abs(x - 5) + std::abs(y - 5);
        Rgb c = Mix(Hex(0xa07000), Hex(0xf8d040), (14 - x - y) / 14.f);
        if (d <= 3)
            c = (x < 5 || y < 5) && !(x >= 5 && y >= 5) ? Hex(0xfff4a0) : Hex(0xb07800);
        if (d == 0)
            c = Hex(0xffffff);
        return Bevel(c, x, y, 0, 0, 9, 9, 0.35f);
    }));
    // code f: glazed blue tile
    AddBitmap(T, "glazed", Tile([](int x, int y) {
        Rgb c = Mix(Hex(0x1030a0), Hex(0x3070f0), (16 - x - y) / 16.f);
        if ((x == 2 && y >= 2 && y <= 4) || (y == 2 && x >= 2 && x <= 4))
            c = Hex(0xc0d8ff); // a gleam
        return Bevel(c, x, y, 0, 0, 9, 9, 0.4f);
    }));
    // codes g, h: teal crystal and amethyst
    AddBitmap(T, "teal", Tile([](int x, int y) { return Facet(x, y, Hex(0x005050), Hex(0x20a098), Hex(0xa0fff0)); }));
    AddBitmap(T, "amethyst", Tile([](int x, int y) { return Facet(x, y, Hex(0x300848), Hex(0x8a30c0), Hex(0xe8a0ff)); }));
    // code i: wooden crate
    AddBitmap(T, "crate", Tile([](int x, int y) {
        Rgb c = Mix(Hex(0x7a4a1c), Hex(0xb07c40), Noise(x * 0.3f, y, 10, 14));
        if (y % 3 == 2)
            c = Scale(c, 0.7f); // planks
        if (x == y || x == y + 1)
            c = Hex(0xc89050); // brace
        if (x == 0 || y == 0 || x == 9 || y == 9)
            c = Hex(0x4a2a10);
        return c;
    }));
    // position 18 belongs to empty cells and is never drawn
    AddBitmap(T, "floor", Tile([](int, int) { return Hex(0x101010); }));
}
