// palette.h -- the one game palette and the search for its nearest colour.
#pragma once
#include <allegro.h>

#include "tools/canvas.h"

// Fixed colours the game itself relies on.
constexpr int COL_TRANSPARENT = 0; // black, and see-through in sprites
constexpr int COL_GREEN_TEXT = 92;
constexpr int COL_RED_TEXT = 192;
constexpr int COL_WHITE = 255;

// The game palette in the library's 6-bit form.
const PALETTE &GamePalette();
// Palette entry i as 8-bit-per-channel colour (as the screen shows it).
Rgb PaletteRgb(int i);
// Nearest palette index to c, searching first..255.
int Nearest(Rgb c, int first);
