// display.cpp -- the choice of screen, the window with its name, class and
// icon, full screen and back, and the pointer in frame pixels.
#include "sys/display.h"

#include <allegro.h>
#include <SDL.h>

#include "sys/icon.h"
#include "sys/input.h"
#include "sys/renderer.h"
#include "sys/screen.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <thread>

bool Sys_fullscreen = false;
int Sys_screen_w = 800, Sys_screen_h = 600;
int Sys_frame_x = 0, Sys_frame_y = 0;
int Sys_frame_w = 800, Sys_frame_h = 600;
int Sys_scale_lowered = 0;
int Sys_desktop_w = 0, Sys_desktop_h = 0;

namespace {

const int FRAME_W = 800, FRAME_H = 600;
int planned_scale = 1; // a whole factor, SYS_SCALE_AUTO or SYS_SCALE_FIT
SDL_Window *window = nullptr;
// Full screen asked of the desktop once the first frame is on the window.
bool fullscreen_pending = false;

// The largest whole factor that fits w x h, at least 1.
int whole_fit(int w, int h)
{
    int n = 1;
    while (FRAME_W * (n + 1) <= w && FRAME_H * (n + 1) <= h)
        n++;
    return n;
}

void place_frame(int frame_w, int frame_h)
{
    Sys_frame_w = frame_w;
    Sys_frame_h = frame_h;
    Sys_frame_x = (Sys_screen_w - frame_w) / 2;
    Sys_frame_y = (Sys_screen_h - frame_h) / 2;
}

int frame_of(int at, int origin, int size, int frame_size)
{
    const int d = at - origin;
    if (d <= 0)
        return 0;
    const int v = static_cast<int>(static_cast<long long>(d) * frame_size / size);
    return v < frame_size ? v : frame_size - 1;
}

// The dialogs' buttons follow a held button in a loop of their own, outside
// the pace: the button is read from the desktop here too, on the game's own
// thread only (the dialogs' double-click timer asks from its thread).
std::thread::id game_thread;
int pointer_b()
{
    if (std::this_thread::get_id() != game_thread)
        return mouse_b;
    Sys_Input_read();
    if (mouse_b)
        SDL_Delay(1);
    return mouse_b;
}

// The window at the largest whole scale that fits 90 % of the desktop.
int window_scale()
{
    return Sys_desktop_w > 0 ? whole_fit(Sys_desktop_w * 9 / 10, Sys_desktop_h * 9 / 10) : 1;
}

} // namespace

void Sys_Display_place(int w, int h)
{
    Sys_screen_w = w;
    Sys_screen_h = h;
    // A screen smaller than the frame shows it shrunk, whole.
    if (planned_scale == SYS_SCALE_FIT || w < FRAME_W || h < FRAME_H) {
        const bool wide = static_cast<long long>(w) * FRAME_H >= static_cast<long long>(h) * FRAME_W;
        const int fw = wide ? h * FRAME_W / FRAME_H : w;
        place_frame(fw, fw * FRAME_H / FRAME_W);
        return;
    }
    int n = whole_fit(w, h);
    if (planned_scale > 0 && planned_scale < n)
        n = planned_scale;
    place_frame(FRAME_W * n, FRAME_H * n);
}

void Sys_Display_plan(int mode, int scale)
{
    const int dw = Sys_desktop_w, dh = Sys_desktop_h;
    const bool known = dw >= FRAME_W && dh >= FRAME_H;
    Sys_scale_lowered = 0;
    Sys_fullscreen = mode != SYS_MODE_WINDOW;
    if (Sys_fullscreen) {
        planned_scale = scale == SYS_SCALE_DEFAULT ? SYS_SCALE_AUTO : scale;
        if (!known) {
            planned_scale = 1;
            Sys_Display_place(FRAME_W, FRAME_H);
            return;
        }
        if (scale > whole_fit(dw, dh))
            Sys_scale_lowered = scale;
        Sys_Display_place(dw, dh);
        return;
    }
    int n = scale > 0 ? scale : 1;
    if (scale == SYS_SCALE_AUTO || scale == SYS_SCALE_FIT)
        n = known ? whole_fit(dw * 9 / 10, dh * 9 / 10) : 1;
    if (known && n > whole_fit(dw, dh)) {
        Sys_scale_lowered = n;
        n = whole_fit(dw, dh);
    }
    planned_scale = scale == SYS_SCALE_FIT ? SYS_SCALE_FIT : n;
    Sys_Display_place(FRAME_W * n, FRAME_H * n);
}

int Sys_Display_start()
{
    // The window's class, as the desktop groups and names it.
    SDL_SetHint(SDL_HINT_APP_NAME, "Vennaroikka");
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", "vennaroikka", 0);
    SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", "vennaroikka", 0);
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // SDL puts the pointer back after each change of full screen: on Wayland,
    // with the pointer hidden, by locking the desktop's pointer in place for
    // good, and the game's pointer would drift from the player's hand.
    SDL_SetHint(SDL_HINT_VIDEO_WAYLAND_EMULATE_MOUSE_WARP, "0");
    // The window's pixels go to the desktop as they are, only the parts
    // that changed: through OpenGL (SDL's own choice on X11) every present
    // sends the whole window, which costs far more without a GPU (measured
    // in bench/measure.sh). SDL_FRAMEBUFFER_ACCELERATION in the environment
    // still chooses otherwise.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        const char *display = getenv("DISPLAY");
        if (!getenv("SDL_VIDEODRIVER") && (!display || !*display) && !getenv("WAYLAND_DISPLAY"))
            snprintf(allegro_error, ALLEGRO_ERROR_SIZE,
                     "no desktop display to open a window on (DISPLAY is not set)");
        else
            snprintf(allegro_error, ALLEGRO_ERROR_SIZE, "%s", SDL_GetError());
        return 1;
    }
    // SDL falls back on drawing into memory or the console's own screen
    // where there is no desktop: the game opens only where it can be seen,
    // unless SDL_VIDEODRIVER asks for another on purpose.
    const char *driver = SDL_GetCurrentVideoDriver();
    if (!getenv("SDL_VIDEODRIVER") && driver && strcmp(driver, "x11") != 0 &&
        strcmp(driver, "wayland") != 0) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        const char *display = getenv("DISPLAY");
        snprintf(allegro_error, ALLEGRO_ERROR_SIZE,
                 "no X or Wayland display could be opened (DISPLAY is %s%s%s)", display ? "\"" : "",
                 display ? display : "not set", display ? "\"" : "");
        return 1;
    }
    // On Wayland SDL makes a window surface only through its renderer: kept
    // off it, the window would never show a frame.
    if (driver && strcmp(driver, "wayland") == 0)
        SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    return 0;
}

int Sys_Display_open(int mode, int scale, int present)
{
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
        Sys_desktop_w = desktop.w;
        Sys_desktop_h = desktop.h;
    } else {
        Sys_desktop_w = Sys_desktop_h = 0;
    }
    Sys_Display_plan(mode, scale);
    if (Sys_scale_lowered)
        fprintf(stderr, "vennaroikka: scale %d does not fit the %d x %d desktop: playing at scale %d\n",
                Sys_scale_lowered, Sys_desktop_w, Sys_desktop_h, Sys_frame_w / FRAME_W);
    Uint32 flags = SDL_WINDOW_RESIZABLE;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    // SDL waits up to 0.1 s for a window manager to take a window full
    // screen, and where there is none nothing ever answers: the window
    // opens covering the desktop, as full screen looks there, and is made
    // full screen once the first frame is on it (Sys_Display_presented).
    fullscreen_pending = Sys_fullscreen && Sys_screen_w == Sys_desktop_w && Sys_screen_h == Sys_desktop_h;
    if (fullscreen_pending)
        x = y = 0;
    else if (Sys_fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Asked to present through OpenGL, SDL would make the window again for
    // it at the first frame: made for it from the start.
    const char *acceleration = SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    if (acceleration && (!strcasecmp(acceleration, "opengl") || !strcasecmp(acceleration, "1")))
        flags |= SDL_WINDOW_OPENGL;
    flags |= Sys_Renderer_window_flags(present);
    window = SDL_CreateWindow("Vennaroikka", x, y, Sys_screen_w, Sys_screen_h, flags);
    if (!window) {
        snprintf(allegro_error, ALLEGRO_ERROR_SIZE, "%s", SDL_GetError());
        return 1;
    }
    Sys_Renderer_start(window, present);
    SDL_SetWindowMinimumSize(window, FRAME_W, FRAME_H);
    // The library's dialogs lock its screen around every drawing, whatever
    // they draw on: a memory bitmap stands in, never shown.
    if (!screen)
        screen = create_bitmap_ex(8, FRAME_W, FRAME_H);
    Sys_Window_icon(window);
    SDL_ShowCursor(SDL_DISABLE); // the game draws its own pointer into the frame
    int w, h;
    SDL_GetWindowSize(window, &w, &h);
    Sys_Display_place(w, h);
    game_thread = std::this_thread::get_id();
    gui_mouse_x = Sys_Pointer_x;
    gui_mouse_y = Sys_Pointer_y;
    gui_mouse_b = pointer_b;
    Sys_Screen_changed();
    return 0;
}

void Sys_Display_presented()
{
    if (!window || !fullscreen_pending)
        return;
    fullscreen_pending = false;
    SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    int w, h;
    SDL_GetWindowSize(window, &w, &h);
    if (w != Sys_screen_w || h != Sys_screen_h)
        Sys_Display_resized(w, h);
}

void Sys_Display_toggle()
{
    if (!window)
        return;
    fullscreen_pending = false;
    if (Sys_fullscreen) {
        SDL_SetWindowFullscreen(window, 0);
        const int n = window_scale();
        if (planned_scale > 0)
            planned_scale = n;
        SDL_SetWindowSize(window, FRAME_W * n, FRAME_H * n);
        SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        Sys_fullscreen = false;
    } else {
        if (planned_scale > 0)
            planned_scale = SYS_SCALE_AUTO;
        // Where no window manager takes the window full screen, it covers
        // the desktop all the same.
        if (Sys_desktop_w >= FRAME_W && Sys_desktop_h >= FRAME_H) {
            SDL_SetWindowPosition(window, 0, 0);
            SDL_SetWindowSize(window, Sys_desktop_w, Sys_desktop_h);
        }
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        Sys_fullscreen = true;
    }
    int w, h;
    SDL_GetWindowSize(window, &w, &h);
    Sys_Display_resized(w, h);
}

void Sys_Display_resized(int w, int h)
{
    // A window the player makes larger takes the largest whole scale.
    if (!Sys_fullscreen && planned_scale > 0)
        planned_scale = SYS_SCALE_AUTO;
    Sys_Display_place(w, h);
    Sys_Screen_changed();
}

SDL_Window *Sys_Window()
{
    return window;
}

int Sys_Pointer_x()
{
    return frame_of(mouse_x, Sys_frame_x, Sys_frame_w, FRAME_W);
}
int Sys_Pointer_y()
{
    return frame_of(mouse_y, Sys_frame_y, Sys_frame_h, FRAME_H);
}
