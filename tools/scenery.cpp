// scenery.cpp -- shared painting for the splash, credits, exit and result pictures.
#include "tools/scenery.h"

#include <algorithm>
#include <cmath>

#include "tools/lettering.h"
#include "tools/random.h"

namespace {
// Paints the shared pieces of the big pictures onto a Canvas the caller supplies. Every function
// lays its shapes from back to front, so the order of the fills decides what stays visible. Work
// on a small area is enclosed by Clip and Unclip, with a margin wide enough for outlines and
// shadows. Ships take a detour: ShipAt draws one upright on a canvas of its own, and Stamp turns
// and blends it into place. Nothing is remembered between calls, and Sky's random stars depend
// only on its seed and the canvas size.
constexpr float PI = 3.14159265f;

// Composites src onto dst, turned about src's centre and placed at (cx, cy).
void Stamp(Canvas &dst, const Canvas &src, float cx, float cy, float degrees)
{
    float a = degrees * PI / 180, ca = std::cos(a), sa = std::sin(a);
    // Half the diagonal plus one pixel, so the corners stay inside the scanned square at any
    // angle.
    float hw = src.w / 2.f, hh = src.h / 2.f, rad = std::sqrt(hw * hw + hh * hh) + 1;
    for (int y = int(cy - rad); y <= int(cy + rad); y++)
        for (int x = int(cx - rad); x <= int(cx + rad); x++) {
            if (x < 0 || y < 0 || x >= dst.w || y >= dst.h)
                continue;
            float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            // Goes backwards from each target pixel to its source, which leaves no holes in a
            // turned picture. At 90 degrees a pixel 10 to the right of the centre reads from 10
            // above it, so positive angles turn clockwise. The halves convert between pixel
            // centres and array positions.
            float sx = ca * dx + sa * dy + hw - 0.5f, sy = -sa * dx + ca * dy + hh - 0.5f;
            int ix = int(std::floor(sx)), iy = int(std::floor(sy));
            float tx = sx - ix, ty = sy - iy;
            Rgb col{0, 0, 0};
            float cov = 0;
            for (int j = 0; j < 2; j++)
                for (int i = 0; i < 2; i++) {
                    int px = ix + i, py = iy + j;
                    if (px < 0 || py < 0 || px >= src.w || py >= src.h)
                        continue;
                    // Blends the four nearest source pixels. Those outside the source add neither
                    // colour nor coverage, which softens the turned edges.
                    float wgt = (i ? tx : 1 - tx) * (j ? ty : 1 - ty);
                    const Rgb &s = src.col[size_t(py) * src.w + px];
                    col = {col.r + s.r * wgt, col.g + s.g * wgt, col.b + s.b * wgt};
                    cov += src.cov[size_t(py) * src.w + px] * wgt;
                }
            if (cov <= 0)
                continue;
            size_t k = size_t(y) * dst.w + x;
            // Source colour is added as it is, being treated as already multiplied by its
            // coverage; multiplying again would darken the edges.
            dst.col[k] = {dst.col[k].r * (1 - cov) + col.r, dst.col[k].g * (1 - cov) + col.g,
                          dst.col[k].b * (1 - cov) + col.b};
            dst.cov[k] = dst.cov[k] * (1 - cov) + cov;
        }
}
} // namespace

void Sky(Canvas &c, unsigned seed)
{
    Random rnd(seed);
    float w = float(c.w), h = float(c.h);
    c.Wash([=](float x, float y) {
        float t = y / h;
        Rgb base = Mix(Hex(0x02040e), Hex(0x120a26), t);
        // a faint nebula band across the picture
        float band = std::exp(-std::pow((y - h * 0.55f - 0.25f * (x - w / 2)) / (h * 0.18f), 2.f));
        // Stays within 0..1, so the nebula colour never exceeds a share of 0.6.
        float ripple =
            0.5f + 0.5f * std::sin(x * 0.021f + std::sin(y * 0.013f) * 3) * std::sin(y * 0.017f + x * 0.004f);
        return Mix(base, Hex(0x3a1650), band * ripple * 0.6f);
    });
    // One star per 700 pixels: 228 on a 400 x 400 canvas, 685 on 800 x 600.
    int n = int(w * h / 700);
    for (int i = 0; i < n; i++) {
        // The order and number of these draws fix the whole sky; one more or one fewer moves every
        // later star.
        float x = rnd.Range(0, w), y = rnd.Range(0, h), b = rnd.Unit();
        // One in three is blue, and the rest split evenly between warm and white.
        Rgb tint = rnd.Below(3) == 0 ? Hex(0xa0c0ff) : rnd.Below(2) ? Hex(0xfff0d0) : Hex(0xffffff);
        c.Clip(int(x) - 4, int(y) - 4, int(x) + 5, int(y) + 5);
        c.Fill(Circle(x, y, 0.5f + b * 0.7f), tint, 0.35f + b * 0.65f);
        // About three stars in a hundred get a cross; its arms of 3 fit the clip margin of 4.
        if (b > 0.97f) {
            c.Fill(Rect(x - 3, y - 0.5f, x + 3, y + 0.5f), tint, 0.6f);
            c.Fill(Rect(x - 0.5f, y - 3, x + 0.5f, y + 3), tint, 0.6f);
        }
        c.Unclip();
    }
}

void SteelFrame(Canvas &c, float x0, float y0, float x1, float y1, float t)
{
    Shape outer = Rect(x0, y0, x1, y1), inner = Rect(x0 + t, y0 + t, x1 - t, y1 - t);
    c.Fill(Minus(outer, inner), [=](float x, float y) {
        // bevel: each side lit by which way it faces
        float dl = x - x0, dr = x1 - x, dt = y - y0, db = y1 - y;
        // The nearest side decides the lighting, which gives mitred corners along the diagonals.
        // On a tie the top wins, then the left.
        float m = std::min({dl, dr, dt, db});
        float lit = m == dt ? 1.f : m == dl ? 0.8f : m == dr ? 0.35f : 0.2f;
        float across = m / t; // 0 at the outer edge, 1 at the inner
        // A darker line around the middle: for a frame 12 thick, from about 5 to 7 pixels in.
        float groove = std::fabs(across - 0.5f) < 0.08f ? 0.55f : 1.f;
        Rgb base = Mix(Hex(0x2a3040), Hex(0xb8c4d8), lit * (0.75f + 0.25f * std::sin(across * PI)));
        return Scale(base, groove);
    });
    // dark lines at both edges, rivets along the middle
    c.Fill(Minus(outer, Rect(x0 + 1, y0 + 1, x1 - 1, y1 - 1)), Hex(0x0a0c10));
    c.Fill(Minus(Rect(x0 + t - 1, y0 + t - 1, x1 - t + 1, y1 - t + 1), inner), Hex(0x0a0c10));
    float mid = t / 2, step = std::max(24.f, t * 3);
    auto rivet = [&](float x, float y) {
        int r = int(t * 0.3f) + 2;
        c.Clip(int(x) - r, int(y) - r, int(x) + r + 1, int(y) + r + 1);
        c.Fill(Circle(x + 0.6f, y + 0.6f, t * 0.18f), Hex(0x10141c));
        c.Fill(Circle(x, y, t * 0.16f), Dome(x, y, t * 0.16f, Hex(0x404858), Hex(0x9aa4b8), Hex(0xffffff)));
        c.Unclip();
    };
    // Stretches or shrinks the step so that a rivet falls on both corners: 388 / 36 rounds to 11
    // gaps of about 35.3. The extra 0.1 keeps rounding errors in the sum from dropping the last
    // one.
    for (float x = x0 + mid; x <= x1 - mid + 0.1f; x += (x1 - x0 - t) / std::round((x1 - x0 - t) / step)) {
        rivet(x, y0 + mid);
        rivet(x, y1 - mid);
    }
    for (float y = y0 + mid; y <= y1 - mid + 0.1f; y += (y1 - y0 - t) / std::round((y1 - y0 - t) / step)) {
        rivet(x0 + mid, y);
        rivet(x1 - mid, y);
    }
}

void GlassPanel(Canvas &c, float x0, float y0, float x1, float y1, Rgb edge)
{
    c.Clip(int(x0) - 3, int(y0) - 3, int(x1) + 3, int(y1) + 3);
    c.Fill(RoundRect(x0 - 2, y0 - 2, x1 + 2, y1 + 2, 8), Scale(edge, 0.35f), 0.9f);
    c.Fill(RoundRect(x0, y0, x1, y1, 7), edge);
    // Slightly less than opaque, so the edge colour beneath tints the glass.
    c.Fill(RoundRect(x0 + 2, y0 + 2, x1 - 2, y1 - 2, 6), VGrad(y0, Hex(0x1a2238), y1, Hex(0x06080e)), 0.92f);
    // a soft reflection along the top
    c.Fill(RoundRect(x0 + 6, y0 + 4, x1 - 6, y0 + 10, 3), Hex(0xffffff), 0.07f);
    c.Unclip();
}

void Title(Canvas &c, const std::string &s, float cx, float y, float scale)
{
    float w = TextWidth(s, scale), x = cx - w / 2, h = 8 * scale;
    Shape letters = Text(s, x, y, scale);
    // Room for the shadow, which reaches 1.4 * scale beyond the letters: 5.6 at scale 4, against a
    // pad of 12.
    int pad = int(scale * 2 + 4);
    c.Clip(int(x) - pad, int(y) - pad, int(x + w) + pad, int(y + h) + pad);
    c.Fill(Offset(Grow(letters, scale * 0.7f), scale * 0.5f, scale * 0.7f), Hex(0x000000), 0.7f); // shadow
    c.Fill(Grow(letters, scale * 0.55f), VGrad(y, Hex(0x801000), y + h, Hex(0x300400)));          // outline
    c.Fill(letters, [=](float px, float py) {
        float t = (py - y) / h;
        // The colour jumps at 0.45 from gold to orange instead of blending, like a horizon
        // mirrored in metal.
        Rgb col = t < 0.45f ? Mix(Hex(0xfffbe0), Hex(0xffd040), t / 0.45f)
                            : Mix(Hex(0xff9a10), Hex(0xd83000), (t - 0.45f) / 0.55f);
        // a gleam running diagonally across the letters
        float g = std::fabs(std::fmod(px - x + (py - y) * 0.6f, 90.f) - 45) < 4 ? 0.35f : 0;
        return Mix(col, Hex(0xffffff), g);
    });
    c.Unclip();
}

void Caption(Canvas &c, const std::string &s, float x, float y, float scale, Rgb colour, bool centre)
{
    float w = TextWidth(s, scale);
    // Has to come before the letters and the clip box, which both start from x.
    if (centre)
        x -= w / 2;
    Shape letters = Text(s, x, y, scale);
    c.Clip(int(x) - 6, int(y) - 6, int(x + w) + 6, int(y + 8 * scale) + 6);
    // The dark outline is at least one pixel wide, so small captions stay readable over stars.
    c.Fill(Grow(letters, std::max(1.f, scale * 0.45f)), Hex(0x000000), 0.85f);
    c.Fill(letters, colour);
    c.Unclip();
}

void KeyCap(Canvas &c, float x, float y, float w, float h, const std::string &label)
{
    c.Clip(int(x) - 1, int(y) - 1, int(x + w) + 2, int(y + h) + 5);
    c.Fill(RoundRect(x, y + 3, x + w, y + h + 3, 6), Hex(0x05060a), 0.8f);
    c.Fill(RoundRect(x, y, x + w, y + h, 6), Hex(0x60646c));
    // The face is inset 2 at the top but 6 at the bottom, so the cap looks raised.
    c.Fill(RoundRect(x + 3, y + 2, x + w - 3, y + h - 6, 5), VGrad(y, Hex(0xf4f4f0), y + h, Hex(0xb8b8b4)));
    float scale = label.size() > 2 ? 1.5f : 2.f;
    float tw = TextWidth(label, scale);
    // Centred on the face, not the whole cap: with h = 40 and scale 2 the text starts 10 down and
    // its middle is at 18.
    c.Fill(Text(label, x + (w - tw) / 2, y + (h - 4 - 8 * scale) / 2, scale), Hex(0x202428));
    c.Unclip();
}

void ShipAt(Canvas &c, ShipDesign d, float cx, float cy, float size, float degrees)
{
    // The fraction of size is cut off for the canvas, so whole numbers keep the drawing and its
    // canvas equal.
    Canvas ship{int(size), int(size)};
    DrawShip(ship, d, 0, 0, size);
    Stamp(c, ship, cx, cy, degrees);
}

void Streak(Canvas &c, float x0, float y0, float x1, float y1, float r, Rgb core, Rgb glow)
{
    // Exceeds the widest glow of 2.6 * r: for r = 2 it is 8 against 5.2.
    int pad = int(r * 3) + 2;
    c.Clip(int(std::min(x0, x1)) - pad, int(std::min(y0, y1)) - pad, int(std::max(x0, x1)) + pad,
           int(std::max(y0, y1)) + pad);
    c.Fill(Capsule(x0, y0, x1, y1, r * 2.6f), glow, 0.25f);
    c.Fill(Capsule(x0, y0, x1, y1, r * 1.6f), glow, 0.5f);
    c.Fill(Capsule(x0, y0, x1, y1, r), core);
    c.Unclip();
}
