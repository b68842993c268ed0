// display.h -- the screen the game opens: the whole desktop or a window, how
// much the 800 x 600 frame is enlarged and where it sits, the pointer in
// frame pixels, and the window's name, class, icon and close button.
#pragma once

// How the screen opens.
enum { SYS_MODE_AUTO, SYS_MODE_WINDOW, SYS_MODE_FULLSCREEN };
// The enlargement: a whole factor from 1, or one of these.
enum { SYS_SCALE_DEFAULT = 0, SYS_SCALE_AUTO = -1, SYS_SCALE_FIT = -2 };

// The plan in force; with nothing planned, an 800 x 600 screen at x1.
extern bool Sys_fullscreen;            // the whole desktop, else a window
extern int Sys_screen_w, Sys_screen_h; // the screen or window
extern int Sys_frame_x, Sys_frame_y;   // the enlarged frame's top-left on it
extern int Sys_frame_w, Sys_frame_h;   // its size: 800N x 600N, or 4:3 to fit
extern int Sys_scale_lowered;          // the factor asked for, when it did not fit (else 0)

// Plans the screen for a mode and scale on a desktop of that size (0 x 0
// when unknown). Auto (nothing chosen) and full screen: the desktop's own
// size with the largest N that fits (auto), the largest 4:3 size (fit) or
// N, lowered to the largest that fits. A window: N (1 unless given), or the
// largest N whose window fits 90 % of the desktop (auto, fit), lowered to
// the largest that fits the desktop. A desktop smaller than the frame, or
// unknown, gets the 800 x 600 frame at x1.
void Sys_Display_plan(int mode, int scale);
extern int Sys_desktop_w, Sys_desktop_h; // read by Sys_Display_open; set by tests

// The frame placed on a screen of w x h as the plan's scale says: its whole
// factor (the largest that fits when that one does not), or fit; centred.
void Sys_Display_place(int w, int h);

// Connects to the desktop (X11 or Wayland); 0 when it answers, else 1 with
// the reason in allegro_error.
int Sys_Display_start();

// Opens the window as planned for the desktop, presenting as present says
// (renderer.h); 0 when it is up, else 1 with the reason in allegro_error. A
// scale lowered to fit says so in one line. The close button then asks the
// game to end (Sys_quit_close).
int Sys_Display_open(int mode, int scale, int present);
// A frame is on the window: a full screen put off until then is asked for.
void Sys_Display_presented();
// Alt+Enter: the whole desktop, or a window at the largest whole scale that
// fits 90 % of the desktop.
void Sys_Display_toggle();
// The window's size changed (resized, maximised, full screen): the frame is
// placed again on it.
void Sys_Display_resized(int w, int h);

// The window, once open (an SDL_Window); null without one.
struct SDL_Window;
SDL_Window *Sys_Window();

// The pointer in frame pixels (0..799, 0..599), from the pointer's position
// on the screen (mouse_x, mouse_y); the dialogs read the same through the
// GUI's hooks.
int Sys_Pointer_x();
int Sys_Pointer_y();
