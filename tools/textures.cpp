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
                  Rgb c = Rock(x, y, 3, Scale(rock_m, 0.58f), Mix(rock_l, rock_m, 0.75f), Hex(0x948a72));
                  if ((x == 6 && y == 2) || (x == 2 && y == 7))
                      c = Hex(0xb8ae98);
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
    // code 7: rock in deep blue shadow, where the overlays' text lies over the
    // cave: as dark as red text needs, its blue what keeps it apart from the floor
    AddBitmap(T, "rock_shadow",
              Tile([](int x, int y) { return Rock(x, y, 6, Hex(0x06061c), Hex(0x0e0e40), Hex(0x1a1868)); }));
    // code 8: riveted steel plate
    AddBitmap(T, "plate", Tile([](int x, int y) {
                  Rgb c = Mix(Hex(0x3e4860), Hex(0x66748c), (18 - x - y) / 18.f);
                  if ((x == 2 || x == 7) && (y == 2 || y == 7))
                      c = Hex(0xc8d0e0);
                  if ((x == 3 || x == 8) && (y == 3 || y == 8))
                      c = Hex(0x30384a);
                  return Bevel(c, x, y, 0, 0, 9, 9, 0.45f);
              }));
    // code 9: blued tread plate with raised diagonal ribs, dark enough for
    // the overlays' text: the frame of the steel arenas
    AddBitmap(T, "tread", Tile([](int x, int y) {
                  Rgb c = Hex(0x0e1232);
                  int d = (x + y) % 5;
                  if (d == 0)
                      c = Hex(0x161c4c);
                  else if (d == 1)
                      c = Hex(0x04061a);
                  if (x == 0 || y == 0)
                      c = Hex(0x141a48);
                  if (x == 9 || y == 9)
                      c = Hex(0x020410);
                  return c;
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
                  Rgb c = ((x + y) % 10) < 5 ? Hex(0xb88c00) : Hex(0x202020);
                  return Bevel(c, x, y, 0, 0, 9, 9, 0.25f);
              }));
    // code c: clear ice with streaks of light
    AddBitmap(T, "ice", Tile([](int x, int y) {
                  float n = Fractal(x, y, 8);
                  Rgb c = Tri(Hex(0x143c80), Hex(0x2c6aa8), Hex(0x70b0e0), n);
                  if ((x - y + 10) % 10 == 3 || (x - y + 10) % 10 == 4)
                      c = Mix(c, Hex(0xffffff), 0.3f);
                  return c;
              }));
    // code d: glazed tile of deep navy, for the frame under the overlays' text
    AddBitmap(T, "glazed_dark", Tile([](int x, int y) {
                  Rgb c = Mix(Hex(0x04063a), Hex(0x0a1268), (16 - x - y) / 16.f);
                  if (x == 0 || y == 0)
                      c = Hex(0x0c1470);
                  if (x == 9 || y == 9)
                      c = Hex(0x02021c);
                  return c;
              }));
    // code e: gold with a raised diamond
    AddBitmap(T, "gold", Tile([](int x, int y) {
                  int d = std::abs(x - 5) + std::abs(y - 5);
                  Rgb c = Mix(Hex(0x5a3a00), Hex(0x9a7210), (14 - x - y) / 14.f);
                  if (d <= 3)
                      c = (x < 5 || y < 5) && !(x >= 5 && y >= 5) ? Hex(0xc4a446) : Hex(0x5a3a00);
                  if (d == 0)
                      c = Hex(0xfff0b0);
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
    AddBitmap(T, "teal",
              Tile([](int x, int y) { return Facet(x, y, Hex(0x003434), Hex(0x146660), Hex(0x50b0a4)); }));
    // code h: dark bronze with a raised diamond, the gold of the frame under the overlays' text
    AddBitmap(T, "bronze_dark", Tile([](int x, int y) {
                  int d = std::abs(x - 5) + std::abs(y - 5);
                  Rgb c = Mix(Hex(0x201200), Hex(0x322004), (14 - x - y) / 14.f);
                  if (d <= 3)
                      c = (x < 5 || y < 5) && !(x >= 5 && y >= 5) ? Hex(0x3a1c06) : Hex(0x140a00);
                  return c;
              }));
    // code i: a blued steel post, for the steel frames under the overlays' text
    AddBitmap(T, "post_dark", Tile([](int x, int y) {
                  Rgb c = Mix(Hex(0x0c0e1c), Hex(0x1a1e40), (18 - x - y) / 18.f);
                  if (x == 0 || y == 0)
                      c = Hex(0x161a4a);
                  if (x == 9 || y == 9)
                      c = Hex(0x04040c);
                  if ((x == 2 || x == 7) && (y == 2 || y == 7))
                      c = Hex(0x1e2450);
                  return c;
              }));
    // position 18 belongs to empty cells and is never drawn
    AddBitmap(T, "floor", Tile([](int, int) { return Hex(0x101010); }));
}
