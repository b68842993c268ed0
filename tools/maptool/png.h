// png.h -- an 8-bit picture and its palette as a PNG file.
#pragma once
#include <allegro.h>

bool Save_png(const char *path, BITMAP *bmp, const RGB *pal); // false when it cannot be written
