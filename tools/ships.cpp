// ships.cpp -- ten ships, their explosion and the missiles. Designs are made
// in a unit square (u right, v down, nose at v = 0) so any size can be drawn.
#include "tools/ships.h"

#include <algorithm>
#include <cmath>

#include "base/resources.h"
#include "tools/art.h"
#include "tools/output.h"
#include "tools/random.h"

namespace {
// Paints the ships, their explosion and the missiles as stacked shapes and turns them into sprites
// for the datafiles. Design functions work in unit coordinates, which a Place maps to canvas
// pixels, and paint from the bottom layer up, so the order of their fills matters. DrawShip picks
// a design and can draw on a canvas of any size; Ship, Explosion and Missile each make a small
// canvas and pass it to ToSprite. MakeShips and MakeMissiles add the results in a fixed order that
// must match the datafile's numbering.
constexpr float PI = 3.14159265f;

// Maps the unit square to a square of s pixels with its top left at (x, y). X and Y turn design
// positions into pixels for shapes; U and V go back again for paints, which are called with
// pixels. With x = 10 and s = 30, u = 0.5 becomes 25, and U(25) is 0.5 again. s must not be zero,
// since U and V divide by it.
struct Place {
    float x, y, s;
    float X(float u) const { return x + u * s; }
    float Y(float v) const { return y + v * s; }
    float U(float px) const { return (px - x) / s; }
    float V(float py) const { return (py - y) / s; }
};

// uv holds u, v pairs, so its length must be even. It is taken by value, so converting it in place
// leaves the caller's list alone.
Shape Poly(const Place &p, std::vector<float> uv)
{
    for (size_t i = 0; i < uv.size(); i += 2) {
        uv[i] = p.X(uv[i]);
        uv[i + 1] = p.Y(uv[i + 1]);
    }
    return Polygon(uv);
}
// A radius is a length, not a position, so it is scaled but not shifted by the origin. Oval, RBox,
// Bar and DomeAt treat theirs the same way.
Shape Disc(const Place &p, float u, float v, float r)
{
    return Circle(p.X(u), p.Y(v), r * p.s);
}
Shape Oval(const Place &p, float u, float v, float ru, float rv)
{
    return Ellipse(p.X(u), p.Y(v), ru * p.s, rv * p.s);
}
Shape Box(const Place &p, float u0, float v0, float u1, float v1)
{
    return Rect(p.X(u0), p.Y(v0), p.X(u1), p.Y(v1));
}
Shape RBox(const Place &p, float u0, float v0, float u1, float v1, float r)
{
    return RoundRect(p.X(u0), p.Y(v0), p.X(u1), p.Y(v1), r * p.s);
}
Shape Bar(const Place &p, float u0, float v0, float u1, float v1, float r)
{
    return Capsule(p.X(u0), p.Y(v0), p.X(u1), p.Y(v1), r * p.s);
}
// The paint has its own centre and radius, apart from the shape it fills: Saucer fills a 0.45 disc
// with a 0.52 dome.
Paint DomeAt(const Place &p, float u, float v, float r, Rgb d, Rgb m, Rgb l)
{
    return Dome(p.X(u), p.Y(v), r * p.s, d, m, l);
}

// Light falls from the upper left: a plate lit by how far left and up it is.
Paint Sheen(const Place &p, Rgb dark, Rgb light)
{
    // Captures copies, so the paint still works after this call has returned. t is 1.1, held to 1,
    // at the top left, 0.4 in the centre, and held to 0 at the bottom right.
    return [=](float x, float y) {
        float t = std::clamp(1.1f - 0.8f * p.U(x) - 0.6f * p.V(y), 0.f, 1.f);
        return Mix(dark, light, t);
    };
}
// A wing lit on its left half and shaded on its right, with a ridge at u = 0.5.
Paint Ridge(const Place &p, Rgb dark, Rgb mid, Rgb light)
{
    return [=](float x, float y) {
        float u = p.U(x), v = p.V(y);
        // The left half climbs from 0.75 at the edge to 1 at the middle; the right half falls from
        // 0.55 to 0.2. The jump from 1 to 0.55 is what draws the ridge.
        float t = u < 0.5f ? 0.75f + 0.25f * (u / 0.5f) : 0.55f - 0.35f * ((u - 0.5f) / 0.5f);
        t -= 0.15f * v;
        // Two blends that meet at mid: t = 0.75 is halfway from mid to light, t = 0.25 halfway
        // from dark to mid.
        return t > 0.5f ? Mix(mid, light, (t - 0.5f) * 2) : Mix(dark, mid, std::max(0.f, t) * 2);
    };
}

// Shared by the three UFOs, which differ only in colours. The layers are concentric, and each
// smaller disc leaves a rim of the one below: 0.45 on 0.48 shows a dark edge 0.03 wide.
void Saucer(Canvas &c, const Place &p, Rgb dark, Rgb mid, Rgb light, Rgb glass)
{
    // hull, seen from above
    c.Fill(Disc(p, 0.5f, 0.5f, 0.48f), Flat(Scale(dark, 0.6f)));
    c.Fill(Disc(p, 0.5f, 0.5f, 0.45f), DomeAt(p, 0.5f, 0.5f, 0.52f, dark, mid, light));
    c.Fill(Ring(p.X(0.5f), p.Y(0.5f), 0.27f * p.s, 0.32f * p.s), Flat(Scale(dark, 0.8f)));
    // rim lights, brightest at the nose so the heading shows
    for (int i = 0; i < 8; i++) {
        // Lamps sit 45 degrees apart, clockwise from the nose. v grows downwards, hence the minus
        // before the cosine: i = 0 gives (0.5, 0.115) and i = 2 gives (0.885, 0.5).
        float a = i * PI / 4;
        float u = 0.5f + 0.385f * std::sin(a), v = 0.5f - 0.385f * std::cos(a);
        Rgb lamp = i == 0 ? Hex(0xffffff) : Hex(0xffd040);
        c.Fill(Disc(p, u, v, i == 0 ? 0.07f : 0.05f), Flat(lamp));
    }
    // A round hull looks alike from every side, so this arrow with its tip at v = 0 marks the
    // front.
    c.Fill(Poly(p, {0.5f, 0.0f, 0.6f, 0.12f, 0.4f, 0.12f}), Flat(Hex(0xffffff)));
    // the crew's glass dome
    c.Fill(Disc(p, 0.5f, 0.5f, 0.22f), Flat(Scale(glass, 0.35f)));
    c.Fill(Disc(p, 0.5f, 0.5f, 0.19f),
           DomeAt(p, 0.5f, 0.5f, 0.2f, Scale(glass, 0.45f), glass, Hex(0xffffff)));
}

void Tank(Canvas &c, const Place &p)
{
    Rgb tread = Hex(0x2c2c30), tread_hi = Hex(0x6a6a70);
    // The treads span 0.04 to 0.28 and 0.72 to 0.96, mirror images about u = 0.5. The hull, drawn
    // later from 0.2 to 0.8, covers their inner edges.
    for (float u0 : {0.04f, 0.72f}) {
        c.Fill(RBox(p, u0, 0.08f, u0 + 0.24f, 0.94f, 0.06f), Flat(tread));
        for (int i = 0; i < 10; i++) {
            // Ten links at steps of 0.08; the last ends at 0.875, short of the tread's end at
            // 0.94.
            float v = 0.12f + i * 0.08f;
            c.Fill(Box(p, u0 + 0.03f, v, u0 + 0.21f, v + 0.035f), Flat(tread_hi));
        }
    }
    c.Fill(RBox(p, 0.2f, 0.14f, 0.8f, 0.9f, 0.06f), Sheen(p, Hex(0x3a4a18), Hex(0x9cb84a)));
    c.Fill(RBox(p, 0.26f, 0.2f, 0.74f, 0.84f, 0.05f), Sheen(p, Hex(0x4c6020), Hex(0x86a03c)));
    // turret and gun
    c.Fill(Box(p, 0.44f, 0.0f, 0.56f, 0.5f), Sheen(p, Hex(0x303830), Hex(0xa0a8a0)));
    c.Fill(Box(p, 0.41f, 0.0f, 0.59f, 0.08f), Flat(Hex(0x404840)));
    // The turret must follow the gun: its disc begins at v = 0.37 and hides the barrel's square
    // end at 0.5.
    c.Fill(Disc(p, 0.5f, 0.58f, 0.21f), Flat(Hex(0x26300e)));
    c.Fill(Disc(p, 0.5f, 0.58f, 0.19f),
           DomeAt(p, 0.5f, 0.58f, 0.2f, Hex(0x3c4c18), Hex(0x7a9632), Hex(0xd0e890)));
    c.Fill(Disc(p, 0.57f, 0.64f, 0.05f), Flat(Hex(0x26300e)));
}

// The common base of Car and Police, which add their roof and lights on top afterwards. The tyres
// go first, so the body hides their inner part and 0.08 of each shows at the side.
void CarBody(Canvas &c, const Place &p, Paint body, Rgb glass, bool stripes)
{
    Rgb tyre = Hex(0x18181c);
    for (float u0 : {0.1f, 0.76f})
        for (float v0 : {0.14f, 0.68f})
            c.Fill(RBox(p, u0, v0, u0 + 0.14f, v0 + 0.2f, 0.04f), Flat(tyre));
    // Larger than the body by 0.02 on each side, so it is left showing as a black outline.
    c.Fill(RBox(p, 0.18f, 0.02f, 0.82f, 0.98f, 0.16f), Flat(Hex(0x101010)));
    c.Fill(RBox(p, 0.2f, 0.04f, 0.8f, 0.96f, 0.15f), body);
    // Painted before the windows, so the glass covers the stripes.
    if (stripes)
        for (float u0 : {0.4f, 0.54f})
            c.Fill(Box(p, u0, 0.04f, u0 + 0.06f, 0.96f), Flat(Hex(0xf8f8f8)));
    // windscreen and rear window
    c.Fill(Poly(p, {0.26f, 0.4f, 0.74f, 0.4f, 0.68f, 0.28f, 0.32f, 0.28f}),
           VGrad(p.Y(0.28f), Hex(0xc8f0ff), p.Y(0.4f), glass));
    c.Fill(Poly(p, {0.3f, 0.76f, 0.7f, 0.76f, 0.74f, 0.84f, 0.26f, 0.84f}), Flat(glass));
    // headlights
    for (float u : {0.3f, 0.7f})
        c.Fill(Oval(p, u, 0.07f, 0.07f, 0.035f), Flat(Hex(0xfff4b0)));
}

void Car(Canvas &c, const Place &p)
{
    CarBody(c, p, Sheen(p, Hex(0x9a3c00), Hex(0xffa040)), Hex(0x103048), true);
    c.Fill(Box(p, 0.26f, 0.44f, 0.74f, 0.72f), Sheen(p, Hex(0xa04000), Hex(0xff9a30)));
    // The roof has just hidden the stripes from CarBody, so they are laid over it again at the
    // same u.
    for (float u : {0.4f, 0.54f})
        c.Fill(Box(p, u, 0.44f, u + 0.06f, 0.72f), Flat(Hex(0xf0f0f0)));
    c.Fill(Box(p, 0.22f, 0.9f, 0.34f, 0.95f), Flat(Hex(0xff2020)));
    c.Fill(Box(p, 0.66f, 0.9f, 0.78f, 0.95f), Flat(Hex(0xff2020)));
}

void Police(Canvas &c, const Place &p)
{
    CarBody(
        c, p,
        [p](float x, float y) {
            // Dark bonnet and tail with a white middle. The shade then depends on u alone, so the
            // bands keep hard edges along the car.
            float v = p.V(y);
            bool black = v < 0.26f || v > 0.84f;
            Rgb lo = black ? Hex(0x141418) : Hex(0xa8b0c0), hi = black ? Hex(0x50505c) : Hex(0xffffff);
            return Mix(lo, hi, std::clamp(1.1f - 0.8f * p.U(x), 0.f, 1.f));
        },
        Hex(0x102038), false);
    // roof and the light bar: red on the left, blue on the right
    c.Fill(Box(p, 0.27f, 0.42f, 0.73f, 0.74f), Sheen(p, Hex(0xb0b8c8), Hex(0xffffff)));
    // The two halves meet at u = 0.5; the paler boxes that follow must come later to show as
    // glints on them.
    c.Fill(RBox(p, 0.22f, 0.5f, 0.5f, 0.6f, 0.03f), Flat(Hex(0xff2020)));
    c.Fill(RBox(p, 0.5f, 0.5f, 0.78f, 0.6f, 0.03f), Flat(Hex(0x2060ff)));
    c.Fill(Box(p, 0.3f, 0.52f, 0.4f, 0.56f), Flat(Hex(0xffc0c0)));
    c.Fill(Box(p, 0.6f, 0.52f, 0.7f, 0.56f), Flat(Hex(0xc0d8ff)));
}

void Yellow(Canvas &c, const Place &p)
{
    // Ten points clockwise from the nose. Each point off the centre line has a partner at 1 - u,
    // such as 0.62 and 0.38, and the other polygon hulls keep the same symmetry; move such points
    // in pairs.
    std::vector<float> hull{0.5f, 0.0f,  0.62f, 0.36f, 0.98f, 0.78f, 0.96f, 0.9f,  0.6f,  0.78f,
                            0.5f, 0.86f, 0.4f,  0.78f, 0.04f, 0.9f,  0.02f, 0.78f, 0.38f, 0.36f};
    c.Fill(Poly(p, hull), Ridge(p, Hex(0x604000), Hex(0xe0b000), Hex(0xfff080)));
    // flames behind, engines, cockpit
    c.Fill(Poly(p, {0.42f, 0.82f, 0.58f, 0.82f, 0.5f, 1.0f}),
           VGrad(p.Y(0.82f), Hex(0xffffa0), p.Y(1.0f), Hex(0xff4000)));
    // Covers the root of the flame, from v = 0.82 to 0.84, so the flame seems to come out of the
    // engine.
    c.Fill(Box(p, 0.43f, 0.74f, 0.57f, 0.84f), Flat(Hex(0x4a4a50)));
    c.Fill(Oval(p, 0.5f, 0.38f, 0.07f, 0.16f), VGrad(p.Y(0.24f), Hex(0xa0e0ff), p.Y(0.54f), Hex(0x102060)));
    // wing-tip lights
    c.Fill(Disc(p, 0.1f, 0.82f, 0.045f), Flat(Hex(0xff3030)));
    c.Fill(Disc(p, 0.9f, 0.82f, 0.045f), Flat(Hex(0x30ff30)));
}

void BikeShip(Canvas &c, const Place &p)
{
    // a hover-bike from above: wheels fore and aft, a purple fairing, the
    // rider's shoulders and helmet, exhausts glowing at the back
    Rgb tyre = Hex(0x44444e), chrome = Hex(0xd8dce8);
    // The wheels come before the fairing, which overlaps both: it starts at v = 0.2, while the
    // front wheel reaches 0.29, and ends at 0.82, past the rear wheel's start at 0.73.
    c.Fill(Oval(p, 0.5f, 0.15f, 0.085f, 0.14f), Flat(tyre));
    c.Fill(Oval(p, 0.5f, 0.86f, 0.1f, 0.13f), Flat(tyre));
    c.Fill(Box(p, 0.47f, 0.06f, 0.53f, 0.26f), Flat(chrome));
    c.Fill(Bar(p, 0.26f, 0.66f, 0.28f, 0.9f, 0.055f), Sheen(p, Hex(0x505058), Hex(0xf0f0f8)));
    c.Fill(Bar(p, 0.74f, 0.66f, 0.72f, 0.9f, 0.055f), Sheen(p, Hex(0x404048), Hex(0xd0d0d8)));
    c.Fill(Disc(p, 0.27f, 0.94f, 0.05f), Flat(Hex(0xffa030)));
    c.Fill(Disc(p, 0.73f, 0.94f, 0.05f), Flat(Hex(0xffa030)));
    c.Fill(
        Poly(p, {0.5f, 0.2f, 0.68f, 0.42f, 0.7f, 0.7f, 0.58f, 0.82f, 0.42f, 0.82f, 0.3f, 0.7f, 0.32f, 0.42f}),
        Ridge(p, Hex(0x6a2890), Hex(0xb050f0), Hex(0xf0a0ff)));
    // Runs the length of the fairing; the shoulders and helmet drawn later cover its middle.
    c.Fill(Box(p, 0.47f, 0.22f, 0.53f, 0.8f), Flat(Hex(0xffffff)));
    c.Fill(Bar(p, 0.3f, 0.33f, 0.7f, 0.33f, 0.035f), Flat(Hex(0x303038)));
    c.Fill(Oval(p, 0.5f, 0.6f, 0.2f, 0.1f), Sheen(p, Hex(0x102040), Hex(0x4070c0)));
    c.Fill(Disc(p, 0.5f, 0.52f, 0.13f),
           DomeAt(p, 0.5f, 0.52f, 0.14f, Hex(0xa02060), Hex(0xff80c0), Hex(0xffffff)));
    // The box is 0.4 wide and the helmet only 0.26, so the dark visor is trimmed to the helmet's
    // outline.
    c.Fill(Both(Disc(p, 0.5f, 0.52f, 0.13f), Box(p, 0.3f, 0.38f, 0.7f, 0.46f)), Flat(Hex(0x102030)));
}

void Black(Canvas &c, const Place &p)
{
    std::vector<float> hull{0.5f, 0.02f, 0.66f, 0.42f, 0.98f, 0.86f, 0.62f, 0.74f,
                            0.5f, 0.92f, 0.38f, 0.74f, 0.02f, 0.86f, 0.34f, 0.42f};
    c.Fill(Poly(p, hull), Flat(Hex(0x9070ff))); // glowing edge
    // The hull's eight corners again, each pulled inwards, so the flat colour beneath shows as a
    // border. If a hull corner moves, its partner here must follow.
    std::vector<float> inner{0.5f, 0.1f,  0.63f, 0.44f, 0.88f, 0.8f, 0.6f,  0.7f,
                             0.5f, 0.84f, 0.4f,  0.7f,  0.12f, 0.8f, 0.37f, 0.44f};
    c.Fill(Poly(p, inner), Ridge(p, Hex(0x3c3c50), Hex(0x6c6c8c), Hex(0xa8a8d0)));
    c.Fill(Poly(p, {0.5f, 0.22f, 0.55f, 0.44f, 0.5f, 0.5f, 0.45f, 0.44f}), Flat(Hex(0x40ffe0)));
    c.Fill(Disc(p, 0.43f, 0.8f, 0.05f), Flat(Hex(0xc060ff)));
    c.Fill(Disc(p, 0.57f, 0.8f, 0.05f), Flat(Hex(0xc060ff)));
}

void Killer(Canvas &c, const Place &p)
{
    // a gunmetal raptor edged in crimson, forward prongs, one burning eye
    std::vector<float> hull{0.5f, 0.06f, 0.62f, 0.3f,  0.97f, 0.54f, 0.8f, 0.62f, 0.92f, 0.88f, 0.62f, 0.72f,
                            0.5f, 0.95f, 0.38f, 0.72f, 0.08f, 0.88f, 0.2f, 0.62f, 0.03f, 0.54f, 0.38f, 0.3f};
    c.Fill(Poly(p, hull), Flat(Hex(0xe01020)));
    // Twelve corners matching the hull's one for one, so the crimson below is left as an edge.
    std::vector<float> inner{0.5f, 0.14f, 0.6f, 0.34f, 0.86f, 0.54f, 0.72f, 0.6f, 0.8f,  0.8f,  0.6f, 0.68f,
                             0.5f, 0.86f, 0.4f, 0.68f, 0.2f,  0.8f,  0.28f, 0.6f, 0.14f, 0.54f, 0.4f, 0.34f};
    c.Fill(Poly(p, inner), Ridge(p, Hex(0x18181e), Hex(0x4a4a58), Hex(0x9a9aac)));
    // The prongs reach v = 0, ahead of the hull's own tip at 0.06. The left one is brighter, in
    // keeping with light from the left.
    c.Fill(Poly(p, {0.36f, 0.36f, 0.26f, 0.0f, 0.42f, 0.3f}), Flat(Hex(0xff4040)));
    c.Fill(Poly(p, {0.64f, 0.36f, 0.74f, 0.0f, 0.58f, 0.3f}), Flat(Hex(0xc01828)));
    c.Fill(Poly(p, {0.42f, 0.44f, 0.5f, 0.38f, 0.58f, 0.44f, 0.5f, 0.5f}), Flat(Hex(0xffe040)));
    c.Fill(Disc(p, 0.5f, 0.44f, 0.035f), Flat(Hex(0xff3000)));
}

void OwnDesign(Canvas &c, const Place &p)
{
    // a swallow-tailed courier in teal and white
    std::vector<float> hull{0.5f, 0.02f, 0.6f,  0.3f,  0.94f, 0.62f, 0.9f,  0.98f, 0.62f, 0.72f,
                            0.5f, 0.8f,  0.38f, 0.72f, 0.1f,  0.98f, 0.06f, 0.62f, 0.4f,  0.3f};
    // The wing tips run back to v = 0.98 while the middle ends at 0.8, which makes the forked
    // tail.
    c.Fill(Poly(p, hull), Ridge(p, Hex(0x004040), Hex(0x20b0a0), Hex(0xc0fff0)));
    c.Fill(Poly(p, {0.5f, 0.3f, 0.56f, 0.62f, 0.5f, 0.7f, 0.44f, 0.62f}), Flat(Hex(0xf8f8f8)));
    c.Fill(Oval(p, 0.5f, 0.3f, 0.05f, 0.09f), Flat(Hex(0x1838a0)));
}
} // namespace

// (x, y) is the top left corner, not the centre. Nothing is cleared here, so a ship can be laid
// over a finished background.
void DrawShip(Canvas &c, ShipDesign d, float x, float y, float size)
{
    Place p{x, y, size};
    switch (d) {
    case DESIGN_RED_UFO: Saucer(c, p, Hex(0x500000), Hex(0xe01818), Hex(0xffa0a0), Hex(0xffe0a0)); break;
    case DESIGN_GREEN_UFO: Saucer(c, p, Hex(0x003000), Hex(0x18c018), Hex(0xb0ffa0), Hex(0xa0e0ff)); break;
    case DESIGN_BLUE_UFO: Saucer(c, p, Hex(0x142c80), Hex(0x3a70ff), Hex(0xa8c8ff), Hex(0xfff0a0)); break;
    case DESIGN_TANK: Tank(c, p); break;
    case DESIGN_CAR: Car(c, p); break;
    case DESIGN_YELLOW: Yellow(c, p); break;
    case DESIGN_BIKESHIP: BikeShip(c, p); break;
    case DESIGN_POLICE: Police(c, p); break;
    case DESIGN_BLACK: Black(c, p); break;
    case DESIGN_KILLER: Killer(c, p); break;
    case DESIGN_OWN: OwnDesign(c, p); break;
    // Not a design: it draws nothing and is listed so that the switch names every value of the
    // enum.
    case DESIGN_COUNT: break;
    }
}

namespace {
// One explosion frame of seven: a white flash swells into a fireball (frames
// 0-2), tears into burning pieces (3-4) and leaves smoke that thins away (5-6).
BITMAP *Explosion(int frame)
{
    constexpr int S = 30;
    constexpr float C = 15;
    Canvas c(S, S);
    // A fixed seed for each frame repeats the same picture on every run, while the frames differ
    // from one another. An added or removed draw shifts the random values of everything after it.
    Random rnd(100 + frame);
    // One entry per frame in both tables, so frame must lie between 0 and 6.
    const float radius[] = {6, 10, 13, 14, 14, 13, 12};
    const float heat[] = {1.0f, 0.95f, 0.8f, 0.62f, 0.42f, 0.2f, 0.05f};
    float r = radius[frame], h = heat[frame];
    // Maps heat to colour in four bands. Each divisor is its band's width, so neighbouring bands
    // meet in the same colour: 0.6 gives (0.6 - 0.45) / 0.3 = 0.5, halfway from orange to yellow.
    auto fire = [](float hot) {
        if (hot > 0.75f)
            return Mix(Hex(0xffe070), Hex(0xffffff), (hot - 0.75f) / 0.25f);
        if (hot > 0.45f)
            return Mix(Hex(0xff7000), Hex(0xffe070), (hot - 0.45f) / 0.3f);
        if (hot > 0.2f)
            return Mix(Hex(0xa01800), Hex(0xff7000), (hot - 0.2f) / 0.25f);
        return Mix(Hex(0x3a3430), Hex(0xa01800), hot / 0.2f);
    };
    // the body: lumpy puffs; from frame 3 on they drift apart
    int puffs = 6 + frame;
    // In frame 4 the spread is 0.35 + 0.44 = 0.79 and the size below is 0.55 - 0.14 = 0.41, so the
    // puffs are smaller and lie farther out.
    float spread = frame < 3 ? 0.35f : 0.35f + 0.22f * (frame - 2);
    float size = frame < 3 ? 0.55f : 0.55f - 0.07f * (frame - 2);
    for (int i = 0; i < puffs; i++) {
        float a = rnd.Unit() * 2 * PI, d = r * spread * rnd.Range(0.3f, 1.f);
        float px = C + std::cos(a) * d, py = C + std::sin(a) * d, pr = r * size * rnd.Range(0.7f, 1.1f);
        // One random shade per puff, so that overlapping puffs can be told apart.
        float k = rnd.Unit();
        c.Fill(Circle(px, py, pr), [=](float x, float y) {
            float inner =
                1 - std::sqrt((x - px) * (x - px) + (y - py) * (y - py)) / pr; // 1 at the puff's heart
            float centre = 1 - std::sqrt((x - C) * (x - C) + (y - C) * (y - C)) / (r + 1);
            // At the heart of a puff in the middle of the blast both factors are 1, leaving h
            // itself; k then moves it by at most 0.05 either way.
            float hot = h * (0.7f + 0.3f * inner) * (0.75f + 0.25f * centre) + 0.1f * (k - 0.5f);
            if (frame >= 5)
                return Mix(Hex(0x282422), Hex(0x6a625c), 0.4f * inner + 0.4f * k);
            // The shift by k can push the value past 1 in the hottest frame, hence the clamp.
            return fire(std::clamp(hot, 0.f, 1.f));
        });
    }
    // the fading smoke has holes in it
    if (frame == 6)
        for (int i = 0; i < 10; i++)
            c.Cut(Circle(rnd.Range(3, 27), rnd.Range(3, 27), rnd.Range(1.5f, 3.5f)));
    // embers thrown out
    int sparks = frame == 0 ? 4 : frame < 6 ? 6 + frame : 3;
    for (int i = 0; i < sparks; i++) {
        // Held to 14 so that an ember of radius 0.8 stays on the canvas: 15 + 14 + 0.8 = 29.8 of
        // 30.
        float a = rnd.Unit() * 2 * PI, d = std::min(14.f, r * rnd.Range(0.9f, 1.15f));
        // At least 0.35 hot, so embers still glow red among the smoke, when h is down to 0.05.
        c.Fill(Circle(C + std::cos(a) * d, C + std::sin(a) * d, 0.8f), Flat(fire(std::max(0.35f, h))));
    }
    return ToSprite(c);
}

BITMAP *Ship(ShipDesign d, int size)
{
    // The canvas is exactly as large as the ship, so the unit square fills it from edge to edge.
    Canvas c(size, size);
    DrawShip(c, d, 0, 0, float(size));
    return ToSprite(c);
}

BITMAP *Missile(int kind)
{
    // 8 x 12, nose up
    Canvas c(8, 12);
    // The scale is the height, 12, so v runs from 0 to 1 but the 8-pixel width ends at u = 0.67. U
    // converts a pixel column: the middle, 4, becomes 0.33.
    Place p{0, 0, 12};
    auto U = [](float px) { return px / 12.f; };
    switch (kind) {
    case 1: // standard: white body, red nose, fins, flame
        c.Fill(Poly(p, {U(4), 0.0f, U(6), 0.25f, U(6), 0.7f, U(2), 0.7f, U(2), 0.25f}),
               Sheen(p, Hex(0xd8d8e0), Hex(0xffffff)));
        c.Fill(Poly(p, {U(4), 0.0f, U(5.6f), 0.25f, U(2.4f), 0.25f}), Flat(Hex(0xff2020)));
        c.Fill(Poly(p, {U(2), 0.5f, U(0), 0.8f, U(2), 0.75f}), Flat(Hex(0xff3030)));
        c.Fill(Poly(p, {U(6), 0.5f, U(8), 0.8f, U(6), 0.75f}), Flat(Hex(0xc02020)));
        // The flame is placed in unit coordinates, but its gradient is given in pixels, from 8.5
        // down to 12.
        c.Fill(Poly(p, {U(2.6f), 0.72f, U(5.4f), 0.72f, U(4), 1.0f}),
               VGrad(8.5f, Hex(0xffff80), 12, Hex(0xff5000)));
        break;
    case 2: // Police: a glowing blue and white pellet with a siren tail
        c.Fill(Ellipse(4, 4.5f, 3.6f, 4.2f), Flat(Hex(0x80b0ff)));
        c.Fill(Ellipse(4, 4.5f, 3.0f, 3.6f),
               Dome(4, 4.5f, 3.6f, Hex(0xc8dcff), Hex(0xe8f0ff), Hex(0xffffff)));
        c.Fill(Rect(2.5f, 8.5f, 4, 12), Flat(Hex(0xff3030)));
        c.Fill(Rect(4, 8.5f, 5.5f, 12), Flat(Hex(0x4080ff)));
        break;
    case 3: // Killer: a barbed crimson dart
        // The outline is in pixels, yet Sheen still needs p to turn those pixels back into u and
        // v.
        c.Fill(Polygon({4, 0, 5.5f, 5, 8, 9, 5, 8, 4, 12, 3, 8, 0, 9, 2.5f, 5}),
               Sheen(p, Hex(0xffa0a8), Hex(0xfff0f0)));
        c.Fill(Polygon({4, 1.5f, 4.8f, 5, 4, 8, 3.2f, 5}), Flat(Hex(0xfff060)));
        break;
    case 4: // Tank: a fat brass shell
        c.Fill(Polygon({4, 0.5f, 6.8f, 4, 6.8f, 11.5f, 1.2f, 11.5f, 1.2f, 4}), [](float x, float) {
            // Pale at the left and brass at the right: the blend starts at x = 1.5 and is complete
            // at 7.
            return Mix(Hex(0xfffce8), Hex(0xecc870), std::clamp((x - 1.5f) / 5.5f, 0.f, 1.f));
        });
        c.Fill(Rect(1.2f, 9.5f, 6.8f, 11.5f), Flat(Hex(0xd8a850)));
        break;
    default: // not used by the game
        c.Fill(Circle(4, 6, 3), Flat(Hex(0x808080)));
        break;
    }
    return ToSprite(c);
}
} // namespace

void MakeShips()
{
    // in the order of ship.dat, each at the size the game flies it
    const char *const names[] = {"bikeship",  "black",  "tank",   "blue_ufo", "car",
                                 "green_ufo", "killer", "police", "red_ufo",  "yellow"};
    // names, SHIP_SIZES and the enum run in parallel: i = 2 gives "tank", DESIGN_TANK and
    // SHIP_SIZES[2]. Reorder them together or not at all.
    for (int i = 0; i < SHIP_UNUSED; i++)
        AddBitmap("ship.dat", names[i], Ship(ShipDesign(DESIGN_BIKESHIP + i), SHIP_SIZES[i]));
    // position 10 is not read; a small grey disc keeps the numbering
    Canvas spare(10, 10);
    spare.Fill(Circle(5, 5, 4), Flat(Hex(0x606060)));
    AddBitmap("ship.dat", "spare", ToSprite(spare));
    // The frames follow the spare, so they come after the ships in the file. Names count from 1
    // and frames from 0: "boom1" is frame 0.
    for (int f = 0; f < 7; f++)
        AddBitmap("ship.dat", "boom" + std::to_string(f + 1), Explosion(f));
}

// Each missile's position in the file equals its kind, so the spare at 0 has to stay for the
// standard missile to be number 1.
void MakeMissiles()
{
    AddBitmap("Missiles.dat", "spare", Missile(0));
    AddBitmap("Missiles.dat", "standard", Missile(1));
    AddBitmap("Missiles.dat", "police", Missile(2));
    AddBitmap("Missiles.dat", "killer", Missile(3));
    AddBitmap("Missiles.dat", "tank", Missile(4));
}
