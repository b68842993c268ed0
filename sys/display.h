// display.h -- the screen the game opens: a window or the whole screen, how
// much the 800 x 600 frame is enlarged and where it sits, the pointer in
// frame pixels, and the window's name, class, icon and close button.
#pragma once

// How the screen opens.
enum { SYS_MODE_AUTO, SYS_MODE_WINDOW, SYS_MODE_FULLSCREEN };
// The enlargement: a whole factor from 1, or one of these.
enum { SYS_SCALE_DEFAULT = 0, SYS_SCALE_AUTO = -1, SYS_SCALE_FIT = -2 };

// The plan in force; with nothing chosen, the library's own 800 x 600 screen.
extern int Sys_display_card;          // the library's driver asked for
extern int Sys_screen_w, Sys_screen_h; // the screen or window asked for
extern int Sys_frame_x, Sys_frame_y;   // the enlarged frame's top-left on it
extern int Sys_frame_w, Sys_frame_h;   // its size: 800N x 600N, or 4:3 to fit

// Plans the screen for a mode and scale on a desktop of that size (0 x 0
// when unknown). In a window, auto is the largest N whose window fits 90 %
// of the desktop; on the whole screen, the desktop's own size with the
// largest N that fits (auto), the largest 4:3 size (fit) or N, centred.
// The library's own choice (auto mode) enlarges by N too, auto as a window.
void Sys_Display_plan(int mode, int scale);
extern int Sys_desktop_w, Sys_desktop_h; // read by Sys_Display_open; set by tests

// The window's class and icon; before allegro_init, which makes the window.
void Sys_Display_name();

// Plans from the desktop and sets the mode; 0 when the
// screen is up, else allegro_error says why. The close button then asks
// the game to end (Sys_quit_close).
int Sys_Display_open(int mode, int scale);

// The pointer in frame pixels (0..799, 0..599), from the library's mouse
// position on the screen; the dialogs read the same through the GUI's hooks.
int Sys_Pointer_x();
int Sys_Pointer_y();
