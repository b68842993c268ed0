// screen.h -- how a frame reaches the screen.
#pragma once
#include <allegro.h>

// Puts a whole 800 x 600 frame on the screen. Only the rows that differ from
// the frame shown last are sent: what the screen shows is the same, and the
// display's colour conversion is spared the rows that did not change.
void Sys_Show(BITMAP *frame);
// Something else (a dialog, a picture) drew on the screen: the next Sys_Show sends all.
void Sys_Screen_changed();
