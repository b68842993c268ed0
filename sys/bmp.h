// bmp.h -- a small BMP picture read whole, in its own colours, and put into
// the game palette: the player-made ship.
#pragma once
#include <allegro.h>

#include <cstddef>

// The picture in `name`, of 1 x 1 up to 64 x 64 pixels, as an 8-bit bitmap
// of the game palette `game`. 1-, 4- and 8-bit pictures (uncompressed, RLE4
// or RLE8) with 12-, 40-, 52-, 56-, 108- and 124-byte headers, 24- and
// 32-bit ones (alpha below half see-through). Where a colour of the
// picture's palette is the game's colour of the same number it keeps that
// number; every other colour becomes the game's exact or nearest colour, a
// pixel of the game's colour 0 staying see-through. Every size and offset is
// checked against the file before it is used. nullptr when the picture cannot
// be read, with the rule it broke in `why` (one line; empty for no file).
BITMAP *Sys_Bmp_load(const char *name, const RGB *game, char *why, size_t why_size);
