// display.cpp -- the choice of screen, the window's name and icon, the close
// button and the pointer in frame pixels.
#include "sys/display.h"

#include <allegro.h>
#include <xalleg.h>

#include "sys/signals.h"

#include <unistd.h>

#include <cstdio>

extern "C" void Sys_Use_icon(); // icon.c

int Sys_display_card = GFX_AUTODETECT;
int Sys_screen_w = 800, Sys_screen_h = 600;
int Sys_frame_x = 0, Sys_frame_y = 0;
int Sys_frame_w = 800, Sys_frame_h = 600;
int Sys_desktop_w = 0, Sys_desktop_h = 0;

namespace {

const int FRAME_W = 800, FRAME_H = 600;

// The largest whole factor that fits w x h, at least 1.
int whole_fit(int w, int h)
{
    int n = 1;
    while (FRAME_W * (n + 1) <= w && FRAME_H * (n + 1) <= h)
        n++;
    return n;
}

void place(int card, int screen_w, int screen_h, int frame_w, int frame_h)
{
    Sys_display_card = card;
    Sys_screen_w = screen_w;
    Sys_screen_h = screen_h;
    Sys_frame_w = frame_w;
    Sys_frame_h = frame_h;
    Sys_frame_x = (screen_w - frame_w) / 2;
    Sys_frame_y = (screen_h - frame_h) / 2;
}

void close_button() { Sys_quit_close(); }
END_OF_FUNCTION(close_button)

// The display went away (a logout, the X server stopped): there is nothing
// left to show or release on it, and the library's shutdown would wait on
// the thread that found it out. The game ends at once, with a signal's
// status when one asked for the end.
int display_gone(Display *)
{
    static const char line[] = "vennaroikka: the display went away\n";
    fflush(nullptr);
    if (write(STDERR_FILENO, line, sizeof line - 1) < 0) {
    }
    _exit(Sys_quit_signal() ? 128 + Sys_quit_signal() : 1);
}

int frame_of(int at, int origin, int size, int frame_size)
{
    const int d = at - origin;
    if (d <= 0)
        return 0;
    const int v = static_cast<int>(static_cast<long long>(d) * frame_size / size);
    return v < frame_size ? v : frame_size - 1;
}

int pointer_b() { return mouse_b; }

} // namespace

void Sys_Display_plan(int mode, int scale)
{
    const int dw = Sys_desktop_w, dh = Sys_desktop_h;
    if (mode == SYS_MODE_FULLSCREEN) {
        if (dw < FRAME_W || dh < FRAME_H) {
            // No desktop size to go by: the library's own full screen.
            place(GFX_XWINDOWS_FULLSCREEN, FRAME_W, FRAME_H, FRAME_W, FRAME_H);
            return;
        }
        if (scale == SYS_SCALE_FIT) {
            const bool wide = dw * FRAME_H >= dh * FRAME_W;
            const int w = wide ? dh * FRAME_W / FRAME_H : dw;
            place(GFX_XWINDOWS_FULLSCREEN, dw, dh, w, w * FRAME_H / FRAME_W);
            return;
        }
        int n = whole_fit(dw, dh);
        if (scale > 0 && scale < n)
            n = scale;
        place(GFX_XWINDOWS_FULLSCREEN, dw, dh, FRAME_W * n, FRAME_H * n);
        return;
    }
    int n = scale > 0 ? scale : 1;
    if (scale == SYS_SCALE_AUTO || scale == SYS_SCALE_FIT)
        n = dw > 0 && dh > 0 ? whole_fit(dw * 9 / 10, dh * 9 / 10) : 1;
    const int card = mode == SYS_MODE_WINDOW ? GFX_XWINDOWS : GFX_AUTODETECT;
    place(card, FRAME_W * n, FRAME_H * n, FRAME_W * n, FRAME_H * n);
}

void Sys_Display_name()
{
    xwin_set_window_name("vennaroikka", "vennaroikka");
    Sys_Use_icon();
}

int Sys_Display_open(int mode, int scale)
{
    if (get_desktop_resolution(&Sys_desktop_w, &Sys_desktop_h) != 0)
        Sys_desktop_w = Sys_desktop_h = 0;
    Sys_Display_plan(mode, scale);
    if (set_gfx_mode(Sys_display_card, Sys_screen_w, Sys_screen_h, 0, 0) != 0)
        return 1;
    set_window_title("Vennaroikka");
    LOCK_FUNCTION(close_button);
    set_close_button_callback(close_button);
    XSetIOErrorHandler(display_gone);
    gui_mouse_x = Sys_Pointer_x;
    gui_mouse_y = Sys_Pointer_y;
    gui_mouse_b = pointer_b;
    if (SCREEN_W != Sys_screen_w || SCREEN_H != Sys_screen_h)
        place(Sys_display_card, SCREEN_W, SCREEN_H, Sys_frame_w, Sys_frame_h);
    clear_to_color(screen, 0);
    return 0;
}

int Sys_Pointer_x() { return frame_of(mouse_x, Sys_frame_x, Sys_frame_w, FRAME_W); }
int Sys_Pointer_y() { return frame_of(mouse_y, Sys_frame_y, Sys_frame_h, FRAME_H); }
