// screen.h -- how a frame reaches the screen.
#pragma once
#include <allegro.h>

// Puts a whole 800 x 600 frame on the screen through the palette in force,
// each pixel enlarged to the frame's place there (see display.h). Only the
// parts that differ from the frame shown last are written and presented
// (and nothing when nothing differs); a change of the palette, a new size
// of the window or Sys_Screen_changed sends it all. The screen is the
// game's window; where none is open and `screen` is an 8-bit memory bitmap
// (the tests), the frame's colour indices go there, enlarged.
void Sys_Show(BITMAP *frame);
// Something else (a dialog, a picture) drew on the screen: the next Sys_Show sends all.
void Sys_Screen_changed();

// The window uncovered or resized: what it showed is presented again, whole.
void Sys_Screen_refresh();

// Draws the pointer into a frame at the pointer's frame position.
void Sys_Draw_pointer(BITMAP *frame);
// Shows a frame with the pointer over it; the frame itself is left as it is.
void Sys_Show_with_pointer(BITMAP *frame);
// The frame the dialogs draw on, holding what the screen shows now.
BITMAP *Sys_Dialog_page();
