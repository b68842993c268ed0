// screen.h -- how a frame reaches the screen.
#pragma once
#include <allegro.h>

// Puts a whole 800 x 600 frame on the screen, each pixel enlarged to the
// frame's place there (see display.h). Only the rows that differ from the
// frame shown last are sent (enlarged, only their columns that changed):
// what the screen shows is the same, and the display's colour conversion is
// spared what did not change. On the X driver's screen the game writes the
// window's pixels itself, on every core, and flushes each frame to the X
// server as it is sent; a whole enlargement is the server's to draw where it
// can (xscale.h), else the game writes the driver's enlarged rows.
void Sys_Show(BITMAP *frame);
// Something else (a dialog, a picture) drew on the screen: the next Sys_Show sends all.
void Sys_Screen_changed();

// Draws the library's mouse pointer into a frame at the pointer's frame position.
void Sys_Draw_pointer(BITMAP *frame);
// Shows a frame with the pointer over it; the frame itself is left as it is.
void Sys_Show_with_pointer(BITMAP *frame);
// The frame the dialogs draw on, holding what the screen shows now.
BITMAP *Sys_Dialog_page();
