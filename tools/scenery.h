// scenery.h -- the pieces the full-screen pictures are built from: a starry
// sky, riveted frames, titles, captions, key caps and rotated ships.
#pragma once
#include <string>

#include "tools/canvas.h"
#include "tools/ships.h"

void Sky(Canvas &c, unsigned seed);
// A riveted steel frame of thickness t inside the box (x1, y1 exclusive).
void SteelFrame(Canvas &c, float x0, float y0, float x1, float y1, float t);
// A dark glass panel with a thin glowing border.
void GlassPanel(Canvas &c, float x0, float y0, float x1, float y1, Rgb edge);
// Big gold title centred on cx with its top at y.
void Title(Canvas &c, const std::string &s, float cx, float y, float scale);
// Text with a dark outline, centred on cx (or left-aligned at x when centre is false).
void Caption(Canvas &c, const std::string &s, float x, float y, float scale, Rgb colour, bool centre = true);
// A keyboard key seen from above, its label centred.
void KeyCap(Canvas &c, float x, float y, float w, float h, const std::string &label);
// A ship design drawn size wide, centred on (cx, cy), turned by degrees clockwise.
void ShipAt(Canvas &c, ShipDesign d, float cx, float cy, float size, float degrees);
// A glowing trail from (x0, y0) to (x1, y1).
void Streak(Canvas &c, float x0, float y0, float x1, float y1, float r, Rgb core, Rgb glow);
