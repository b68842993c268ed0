// canvas.cpp -- the full-colour painter and its conversion to the palette.
#include "tools/canvas.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "tools/palette.h"

// Shapes say whether a point is inside and paints give its colour; Fill samples both, and Over
// blends the result into col and cov, which must change together because colour is stored
// multiplied by coverage. Cut scales both down again and At divides the coverage back out.
// ToSprite and ToPicture turn the finished pixels into palette entries through NearestCached. The
// shape and paint helpers return closures holding copies of their arguments, so they can be nested
// freely.
Rgb Mix(Rgb a, Rgb b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb Scale(Rgb a, float k)
{
    return {a.r * k, a.g * k, a.b * k};
}
Rgb Hex(unsigned v)
{
    return {float((v >> 16) & 255), float((v >> 8) & 255), float(v & 255)};
}

Canvas::Canvas(int width, int height)
    : w(width), h(height), col(size_t(width) * height, Rgb{0, 0, 0}), cov(size_t(width) * height, 0.f)
{
    Unclip();
}

// The new box replaces the old one and is trimmed to the canvas, which keeps the pixel loops
// inside col and cov; an empty box paints nothing.
void Canvas::Clip(int x0, int y0, int x1, int y1)
{
    cx0 = std::max(0, x0);
    cy0 = std::max(0, y0);
    cx1 = std::min(w, x1);
    cy1 = std::min(h, y1);
}

void Canvas::Unclip()
{
    Clip(0, 0, w, h);
}

// Source-over blending on premultiplied colour: white at a = 0.5 on an empty pixel leaves col
// 127.5 and cov 0.5, from which At recovers 255.
static void Over(Canvas &c, int i, Rgb p, float a)
{
    c.col[i] = {c.col[i].r * (1 - a) + p.r * a, c.col[i].g * (1 - a) + p.g * a,
                c.col[i].b * (1 - a) + p.b * a};
    c.cov[i] = c.cov[i] * (1 - a) + a;
}

void Canvas::Fill(const Shape &shape, const Paint &paint, float opacity)
{
    constexpr int K = 4;
    for (int y = cy0; y < cy1; y++)
        for (int x = cx0; x < cx1; x++) {
            int in = 0;
            Rgb sum{0, 0, 0};
            for (int sy = 0; sy < K; sy++)
                for (int sx = 0; sx < K; sx++) {
                    float fx = x + (sx + 0.5f) / K, fy = y + (sy + 0.5f) / K;
                    if (shape(fx, fy)) {
                        Rgb p = paint(fx, fy);
                        sum = {sum.r + p.r, sum.g + p.g, sum.b + p.b};
                        in++;
                    }
                }
            // Colour is averaged over the inside samples only, and the edge goes into the opacity:
            // 4 of 16 inside at opacity 1 blends at 0.25. With none inside, the average would
            // divide by zero.
            if (in)
                Over(*this, y * w + x, Scale(sum, 1.f / in), opacity * in / float(K * K));
        }
}

void Canvas::Cut(const Shape &shape)
{
    constexpr int K = 4;
    for (int y = cy0; y < cy1; y++)
        for (int x = cx0; x < cx1; x++) {
            int in = 0;
            for (int sy = 0; sy < K; sy++)
                for (int sx = 0; sx < K; sx++)
                    in += shape(x + (sx + 0.5f) / K, y + (sy + 0.5f) / K);
            float keep = 1 - in / float(K * K);
            size_t i = size_t(y) * w + x;
            // Both shrink by the same factor, so what is left of an edge pixel keeps its colour in
            // At.
            col[i] = Scale(col[i], keep);
            cov[i] *= keep;
        }
}

void Canvas::Fill(const Shape &shape, Rgb c, float opacity)
{
    Fill(shape, Flat(c), opacity);
}

void Canvas::Wash(const Paint &paint, float opacity)
{
    for (int y = cy0; y < cy1; y++)
        for (int x = cx0; x < cx1; x++)
            Over(*this, y * w + x, paint(x + 0.5f, y + 0.5f), opacity);
}

Rgb Canvas::At(int x, int y) const
{
    int i = y * w + x;
    if (cov[i] <= 0)
        return {0, 0, 0};
    return Scale(col[i], 1.f / cov[i]);
}

static int NearestCached(Rgb c, int first)
{
    static std::unordered_map<unsigned, int> cache;
    auto q = [](float v) { return unsigned(std::clamp(std::lround(v), 0L, 255L)); };
    // The key packs the rounded channels into 24 bits and the flag into one more. The search gets
    // the same rounded values, so the answer fits every colour sharing the key; entries last all
    // run, so the palette must not change.
    unsigned k = (q(c.r) << 16 | q(c.g) << 8 | q(c.b)) * 2u + (first ? 1u : 0u);
    auto it = cache.find(k);
    if (it != cache.end())
        return it->second;
    int n = Nearest({float(q(c.r)), float(q(c.g)), float(q(c.b))}, first);
    cache[k] = n;
    return n;
}

// Half coverage decides between solid and see-through. At undoes the premultiplication first, or
// rim pixels would be matched to darkened colours. The caller owns the bitmap.
BITMAP *ToSprite(const Canvas &c)
{
    BITMAP *b = create_bitmap_ex(8, c.w, c.h);
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++)
            putpixel(b, x, y, c.cov[y * c.w + x] < 0.5f ? COL_TRANSPARENT : NearestCached(c.At(x, y), 1));
    return b;
}

BITMAP *ToPicture(const Canvas &c, bool dither)
{
    static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    BITMAP *b = create_bitmap_ex(8, c.w, c.h);
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
            int i = y * c.w + x;
            Rgb p = c.col[i]; // opaque pictures show black where nothing was painted
            if (dither) {
                // Shifts by -6.58 to about +6.55, averaging near zero, equally in all channels so
                // that brightness varies and not tint; NearestCached clamps the overshoot.
                float d = (bayer[y & 3][x & 3] / 16.f - 0.47f) * 14.f;
                p = {p.r + d, p.g + d, p.b + d};
            }
            putpixel(b, x, y, NearestCached(p, 0));
        }
    return b;
}

Shape Circle(float cx, float cy, float r)
{
    return [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) < r * r; };
}

Shape Ellipse(float cx, float cy, float rx, float ry)
{
    return [=](float x, float y) {
        float u = (x - cx) / rx, v = (y - cy) / ry;
        return u * u + v * v < 1.f;
    };
}

Shape Rect(float x0, float y0, float x1, float y1)
{
    return [=](float x, float y) { return x >= x0 && x < x1 && y >= y0 && y < y1; };
}

Shape RoundRect(float x0, float y0, float x1, float y1, float r)
{
    return [=](float x, float y) {
        if (x < x0 || x >= x1 || y < y0 || y >= y1)
            return false;
        // The nearest point of the rectangle shrunk by r; near a corner both axes differ, which
        // rounds it. std::clamp needs low <= high, so r may be at most half the shorter side.
        float cx = std::clamp(x, x0 + r, x1 - r), cy = std::clamp(y, y0 + r, y1 - r);
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) < r * r;
    };
}

Shape Polygon(std::vector<float> p)
{
    return [p](float x, float y) {
        bool in = false;
        size_t n = p.size() / 2;
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            float xi = p[2 * i], yi = p[2 * i + 1], xj = p[2 * j], yj = p[2 * j + 1];
            // Each edge crossed to the right of the point flips the answer, so doubly covered
            // areas become holes. A horizontal edge fails the first test, which avoids dividing by
            // zero.
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
                in = !in;
        }
        return in;
    };
}

Shape Capsule(float x0, float y0, float x1, float y1, float r)
{
    return [=](float x, float y) {
        float dx = x1 - x0, dy = y1 - y0;
        float len2 = dx * dx + dy * dy;
        float t = len2 > 0 ? std::clamp(((x - x0) * dx + (y - y0) * dy) / len2, 0.f, 1.f) : 0.f;
        float ex = x - (x0 + t * dx), ey = y - (y0 + t * dy);
        return ex * ex + ey * ey < r * r;
    };
}

Shape Ring(float cx, float cy, float r0, float r1)
{
    return [=](float x, float y) {
        float d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        return d >= r0 * r0 && d < r1 * r1;
    };
}

Shape Union(Shape a, Shape b)
{
    return [=](float x, float y) { return a(x, y) || b(x, y); };
}
Shape Minus(Shape a, Shape b)
{
    return [=](float x, float y) { return a(x, y) && !b(x, y); };
}
Shape Both(Shape a, Shape b)
{
    return [=](float x, float y) { return a(x, y) && b(x, y); };
}
Shape Offset(Shape a, float dx, float dy)
{
    return [=](float x, float y) { return a(x - dx, y - dy); };
}
Shape MirrorX(Shape a, float cx)
{
    return [=](float x, float y) { return a(x, y) || a(2 * cx - x, y); };
}

Paint Flat(Rgb c)
{
    return [=](float, float) { return c; };
}

Paint VGrad(float y0, Rgb top, float y1, Rgb bottom)
{
    return [=](float, float y) { return Mix(top, bottom, std::clamp((y - y0) / (y1 - y0), 0.f, 1.f)); };
}

Paint Dome(float cx, float cy, float r, Rgb dark, Rgb mid, Rgb light)
{
    return [=](float x, float y) {
        float u = (x - cx) / r, v = (y - cy) / r;
        float z2 = 1.f - u * u - v * v;
        float z = z2 > 0 ? std::sqrt(z2) : 0.f;
        // light from the upper left, slightly in front
        float lit = std::clamp(-0.5f * u - 0.6f * v + 0.62f * z, 0.f, 1.f);
        // At the centre u = v = 0 and z = 1, so lit is 0.62 and the colour lies 24% of the way
        // from mid to light.
        Rgb c = lit < 0.5f ? Mix(dark, mid, lit * 2) : Mix(mid, light, (lit - 0.5f) * 2);
        return c;
    };
}
