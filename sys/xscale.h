// xscale.h -- frames enlarged by the X server: the window's pixels of the
// frame, at frame size, go to the server (shared memory), which draws them
// N times larger on the window, each pixel an N x N block (its rendering
// extension, nearest pixel). The game then writes and sends a ninth of what
// it would at x3. All of it is called with the X driver's lock held.
#pragma once
#include <cstdint>

// True when the server enlarges frames of w x h by the whole factor n onto
// the driver's window at (x, y) now; set up once per window, false where
// the server, the visual or the factor does not allow it (the game then
// enlarges itself).
bool Sys_Xscale_on(int w, int h, int n, int x, int y);
// Row y of the frame-sized image of window pixels, to be filled for a send.
uint32_t *Sys_Xscale_row(int y);
// Frame pixels [x, x + w) x [y, y + h) of that image to the window, enlarged.
void Sys_Xscale_send(int x, int y, int w, int h);
