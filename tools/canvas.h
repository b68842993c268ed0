// canvas.h -- a small painter in full colour: shapes are inside-tests sampled
// 4 x 4 times per pixel, paints give each point its colour; the finished
// canvas is turned into an 8-bit picture in the game palette.
#pragma once
#include <allegro.h>

#include <functional>
#include <vector>

struct Rgb {
    float r, g, b;
};

Rgb Mix(Rgb a, Rgb b, float t);
Rgb Scale(Rgb a, float k);
Rgb Hex(unsigned rgb); // 0xRRGGBB

using Shape = std::function<bool(float x, float y)>;
using Paint = std::function<Rgb(float x, float y)>;

struct Canvas {
    int w = 0, h = 0;
    std::vector<Rgb> col;                   // colour premultiplied by coverage
    std::vector<float> cov;                 // coverage 0..1; 0 is see-through
    int cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0; // painting stays inside this box
    Canvas(int width, int height);
    void Clip(int x0, int y0, int x1, int y1); // limit painting (speed only)
    void Unclip();
    // Paints shape over what is there, with an extra opacity.
    void Fill(const Shape &shape, const Paint &paint, float opacity = 1.f);
    void Fill(const Shape &shape, Rgb c, float opacity = 1.f);
    // Makes the shape see-through again.
    void Cut(const Shape &shape);
    // Paints every pixel by a function of its centre (no edges to smooth).
    void Wash(const Paint &paint, float opacity = 1.f);
    Rgb At(int x, int y) const; // the colour shown at a pixel (unpremultiplied)
};

// The canvas in the game palette. A sprite keeps colour 0 for its see-through
// pixels only (coverage below one half) and never uses it inside the shape;
// a picture is opaque and may dither its gradients.
BITMAP *ToSprite(const Canvas &c);
BITMAP *ToPicture(const Canvas &c, bool dither);

// Shape helpers, coordinates in pixels.
Shape Circle(float cx, float cy, float r);
Shape Ellipse(float cx, float cy, float rx, float ry);
Shape Rect(float x0, float y0, float x1, float y1);
Shape RoundRect(float x0, float y0, float x1, float y1, float r);
Shape Polygon(std::vector<float> xy); // x0,y0,x1,y1,...
Shape Capsule(float x0, float y0, float x1, float y1, float r);
Shape Ring(float cx, float cy, float r0, float r1);
Shape Union(Shape a, Shape b);
Shape Minus(Shape a, Shape b);
Shape Both(Shape a, Shape b);
Shape Offset(Shape a, float dx, float dy);
Shape MirrorX(Shape a, float cx); // a and its mirror image about x = cx

// Paint helpers.
Paint Flat(Rgb c);
Paint VGrad(float y0, Rgb top, float y1, Rgb bottom);
// A lit dome: brightest toward the light at (lx, ly) relative to the centre.
Paint Dome(float cx, float cy, float r, Rgb dark, Rgb mid, Rgb light);
