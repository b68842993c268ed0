// pixels.h -- a picture against the picture it should be, naming the first
// pixel that differs.
#pragma once
#include <allegro.h>
#include <gtest/gtest.h>

// got against want over [x0, x1) x [y0, y1), by default the whole of want:
// success, or how many pixels differ and the first of them with both colours.
::testing::AssertionResult SamePixels(BITMAP *got, BITMAP *want, int x0 = 0, int y0 = 0, int x1 = -1,
                                      int y1 = -1);
