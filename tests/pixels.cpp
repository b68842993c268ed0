// pixels.cpp -- a picture against the picture it should be.
#include "tests/pixels.h"

::testing::AssertionResult SamePixels(BITMAP *got, BITMAP *want, int x0, int y0, int x1, int y1)
{
    // Only a negative end falls back to want's edge; got may be smaller, as getpixel gives -1
    // outside a bitmap.
    if (x1 < 0)
        x1 = want->w;
    if (y1 < 0)
        y1 = want->h;
    int differ = 0, fx = -1, fy = -1;
    // Row by row, and differ++ runs only on a mismatch, so fx, fy keep the topmost one, leftmost
    // in its row.
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++)
            if (getpixel(got, x, y) != getpixel(want, x, y) && differ++ == 0) {
                fx = x;
                fy = y;
            }
    if (differ == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << differ << " pixels differ, the first at (" << fx << ", " << fy << "): colour "
           << getpixel(got, fx, fy) << ", expected " << getpixel(want, fx, fy);
}
