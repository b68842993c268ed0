// lettering.h -- large titles from the library's 8 x 8 font, enlarged by
// whole steps with the corners rounded off, as shapes for the canvas.
#pragma once
#include <string>

#include "tools/canvas.h"

// Text of scale s (each font pixel s x s screen pixels) with its top-left at (x, y).
Shape Text(const std::string &s, float x, float y, float scale);
float TextWidth(const std::string &s, float scale);
// The shape grown by r pixels in every direction (for outlines and shadows).
Shape Grow(Shape a, float r);
