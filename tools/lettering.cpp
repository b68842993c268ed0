// lettering.cpp -- the font's glyphs as a mask, smoothed with Scale2x steps so
// that enlarged diagonals run as slopes instead of stairs.
#include "tools/lettering.h"

#include <allegro.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Text draws the string with the library font into a small bitmap, copies it to a Mask and doubles
// that with Scale2x until it is fine enough, then returns a shape that looks points up in it.
// Cells outside a Mask read as empty, so neighbour tests and lookups need no bounds checks. Grow
// works on any shape, not just text.
struct Mask {
    int w, h;
    std::vector<unsigned char> m;
    bool at(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && m[size_t(y) * w + x]; }
};

// One Scale2x (EPX) step: each pixel becomes four, corners follow diagonals.
Mask Scale2x(const Mask &a)
{
    Mask b{a.w * 2, a.h * 2, std::vector<unsigned char>(size_t(a.w) * a.h * 4)};
    for (int y = 0; y < a.h; y++)
        for (int x = 0; x < a.w; x++) {
            bool p = a.at(x, y), A = a.at(x, y - 1), B = a.at(x + 1, y), C = a.at(x - 1, y),
                 D = a.at(x, y + 1);
            bool e0 = p, e1 = p, e2 = p, e3 = p;
            // A corner takes its two adjacent neighbours' value when they agree and each differs
            // from the neighbour opposite the other. An empty pixel with only A and C set gets
            // just its top-left quarter filled; a lone pixel stays square.
            if (C == A && C != D && A != B)
                e0 = A;
            if (A == B && A != C && B != D)
                e1 = B;
            if (D == C && D != B && C != A)
                e2 = C;
            if (B == D && B != A && D != C)
                e3 = D;
            b.m[size_t(2 * y) * b.w + 2 * x] = e0;
            b.m[size_t(2 * y) * b.w + 2 * x + 1] = e1;
            b.m[size_t(2 * y + 1) * b.w + 2 * x] = e2;
            b.m[size_t(2 * y + 1) * b.w + 2 * x + 1] = e3;
        }
    return b;
}

} // namespace

float TextWidth(const std::string &s, float scale)
{
    return float(s.size()) * 8.f * scale;
}

Shape Text(const std::string &s, float x0, float y0, float scale)
{
    int w = int(s.size()) * 8;
    BITMAP *b = create_bitmap_ex(8, w + 2, 10);
    clear_to_color(b, 0);
    textout_ex(b, font, s.c_str(), 1, 1, 1, -1);
    auto mask = std::make_shared<Mask>(Mask{w + 2, 10, std::vector<unsigned char>(size_t(w + 2) * 10)});
    for (int y = 0; y < 10; y++)
        for (int x = 0; x < w + 2; x++)
            mask->m[size_t(y) * mask->w + x] = getpixel(b, x, y) != 0;
    destroy_bitmap(b);
    int up = 1;
    // Doubles until a mask cell covers at most 1.5 screen pixels, or eightfold: scale 4 ends at up
    // = 4, scale 3 at up = 2.
    while (up < 8 && scale / up > 1.5f) {
        *mask = Scale2x(*mask);
        up *= 2;
    }
    float k = up / scale;
    return [=](float x, float y) {
        // The one-pixel border has grown to up cells, hence the offset. floor matters left of x0,
        // where a cast would round towards the glyph.
        int mx = int(std::floor((x - x0) * k)) + up, my = int(std::floor((y - y0) * k)) + up;
        return mask->at(mx, my);
    };
}

Shape Grow(Shape a, float r)
{
    std::vector<std::pair<float, float>> offs;
    for (int i = 0; i < 16; i++)
        offs.push_back({r * std::cos(i * 3.14159265f / 8), r * std::sin(i * 3.14159265f / 8)});
    // The inner ring catches parts thinner than r that the outer one steps over.
    for (int i = 0; i < 8; i++)
        offs.push_back({0.5f * r * std::cos(i * 3.14159265f / 4), 0.5f * r * std::sin(i * 3.14159265f / 4)});
    return [=](float x, float y) {
        if (a(x, y))
            return true;
        for (auto &o : offs)
            if (a(x + o.first, y + o.second))
                return true;
        return false;
    };
}
