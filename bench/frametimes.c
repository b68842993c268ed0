/* frametimes.c -- preloaded into the running game (LD_PRELOAD) to time every
 * frame it presents: each present writes one line "seconds.nanoseconds
 * pixels" (CLOCK_REALTIME when the present returned, and the window pixels
 * it sent) to the file named by FRAMETIMES_OUT. A present is SDL's update of
 * the window surface's changed rectangles (the game's surface path), or of a
 * whole renderer's frame (SDL_RenderPresent, the window's pixels counted). A
 * frame with nothing new is not presented at all.
 *
 * With FRAMETIMES_TRACE naming a second file, the steps between a key and
 * its frame are written there too, one line each, times in seconds:
 *   W t          the game's thread woke from its wait for a tick
 *   K t          a key press read from SDL's queue
 *   S t          the game's present began (the window's surface taken, or
 *                the renderer's size asked)
 *   P a b c d e f n SDL's present: its call began (a), the pixels were
 *                handed to the X server (b to c: XShmPutImage or XPutImage,
 *                SDL's or OpenGL's), the wait for the server (d to e:
 *                XSync), the call returned (f); n window pixels sent; b to
 *                e are 0 when no such call was made
 *   M t          this file and FRAMETIMES_OUT written for the present
 * The X calls are the ones SDL makes (libX11 and libXext are linked into
 * SDL); nothing here changes what they do. */
#define _GNU_SOURCE
#include <SDL.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

typedef int (*rects_fn)(SDL_Window *, const SDL_Rect *, int);
typedef int (*surface_fn)(SDL_Window *);
typedef void (*present_fn)(SDL_Renderer *);
typedef SDL_Surface *(*get_surface_fn)(SDL_Window *);
typedef int (*poll_fn)(SDL_Event *);
typedef int (*output_size_fn)(SDL_Renderer *, int *, int *);
typedef int (*sleep_fn)(clockid_t, int, const struct timespec *, struct timespec *);
/* libX11's and libXext's calls, by their C signatures. */
typedef int (*xshm_put_fn)(void *, unsigned long, void *, void *, int, int, int, int, unsigned, unsigned,
                           int);
typedef int (*xput_fn)(void *, unsigned long, void *, void *, int, int, int, int, unsigned, unsigned);
typedef int (*xsync_fn)(void *, int);

static FILE *out, *trace;
static rects_fn real_rects;
static surface_fn real_surface;
static present_fn real_present;
static get_surface_fn real_get_surface;
static poll_fn real_poll;
static output_size_fn real_output_size;
static sleep_fn real_sleep;
static xshm_put_fn real_xshm_put;
static xput_fn real_xput;
static xsync_fn real_xsync;
static pid_t game_thread;
/* Frames presented so far; a debugger reads it beside the game's clock. */
volatile long frametimes_count;

/* The steps of the present under way. */
static int presenting;
static double put_begin, put_end, sync_begin, sync_end;

static double now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

static int on_game_thread(void)
{
    return (pid_t)syscall(SYS_gettid) == game_thread;
}

__attribute__((constructor)) static void frametimes_open(void)
{
    const char *path = getenv("FRAMETIMES_OUT");
    if (path)
        out = fopen(path, "w");
    path = getenv("FRAMETIMES_TRACE");
    if (path)
        trace = fopen(path, "w");
    game_thread = getpid();
    real_rects = (rects_fn)dlsym(RTLD_NEXT, "SDL_UpdateWindowSurfaceRects");
    real_surface = (surface_fn)dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface");
    real_present = (present_fn)dlsym(RTLD_NEXT, "SDL_RenderPresent");
    real_get_surface = (get_surface_fn)dlsym(RTLD_NEXT, "SDL_GetWindowSurface");
    real_poll = (poll_fn)dlsym(RTLD_NEXT, "SDL_PollEvent");
    real_output_size = (output_size_fn)dlsym(RTLD_NEXT, "SDL_GetRendererOutputSize");
    real_sleep = (sleep_fn)dlsym(RTLD_NEXT, "clock_nanosleep");
    real_xshm_put = (xshm_put_fn)dlsym(RTLD_NEXT, "XShmPutImage");
    real_xput = (xput_fn)dlsym(RTLD_NEXT, "XPutImage");
    real_xsync = (xsync_fn)dlsym(RTLD_NEXT, "XSync");
}

static void note(double began, long pixels)
{
    const double ended = now();
    presenting = 0;
    if (!out || pixels <= 0)
        return;
    fprintf(out, "%.9f %ld\n", ended, pixels);
    fflush(out);
    frametimes_count++;
    if (trace) {
        fprintf(trace, "P %.9f %.9f %.9f %.9f %.9f %.9f %ld\n", began, put_begin, put_end, sync_begin,
                sync_end, ended, pixels);
        fprintf(trace, "M %.9f\n", now());
        fflush(trace);
    }
}

static double begin(void)
{
    presenting = 1;
    put_begin = put_end = sync_begin = sync_end = 0;
    return now();
}

int SDL_UpdateWindowSurfaceRects(SDL_Window *window, const SDL_Rect *rects, int numrects)
{
    const double began = begin();
    int r = real_rects(window, rects, numrects);
    long pixels = 0;
    for (int i = 0; i < numrects; i++)
        pixels += (long)rects[i].w * rects[i].h;
    note(began, pixels);
    return r;
}

int SDL_UpdateWindowSurface(SDL_Window *window)
{
    const double began = begin();
    int r = real_surface(window);
    int w, h;
    SDL_GetWindowSize(window, &w, &h);
    note(began, (long)w * h);
    return r;
}

void SDL_RenderPresent(SDL_Renderer *renderer)
{
    const double began = begin();
    real_present(renderer);
    int w = 0, h = 0;
    real_output_size(renderer, &w, &h);
    note(began, (long)w * h);
}

SDL_Surface *SDL_GetWindowSurface(SDL_Window *window)
{
    if (trace && on_game_thread())
        fprintf(trace, "S %.9f\n", now());
    return real_get_surface(window);
}

/* The game asks the renderer's size first thing in a present through it. */
int SDL_GetRendererOutputSize(SDL_Renderer *renderer, int *w, int *h)
{
    if (trace && on_game_thread())
        fprintf(trace, "S %.9f\n", now());
    return real_output_size(renderer, w, h);
}

int SDL_PollEvent(SDL_Event *event)
{
    const int r = real_poll(event);
    if (r && trace && event && event->type == SDL_KEYDOWN && !event->key.repeat)
        fprintf(trace, "K %.9f\n", now());
    return r;
}

int clock_nanosleep(clockid_t clock, int flags, const struct timespec *t, struct timespec *left)
{
    const int r = real_sleep(clock, flags, t, left);
    if (trace && on_game_thread())
        fprintf(trace, "W %.9f\n", now());
    return r;
}

int XShmPutImage(void *display, unsigned long d, void *gc, void *image, int sx, int sy, int dx, int dy,
                 unsigned w, unsigned h, int send_event)
{
    const double began = now();
    const int r = real_xshm_put(display, d, gc, image, sx, sy, dx, dy, w, h, send_event);
    if (presenting) {
        if (!put_begin)
            put_begin = began;
        put_end = now();
    }
    return r;
}

int XPutImage(void *display, unsigned long d, void *gc, void *image, int sx, int sy, int dx, int dy,
              unsigned w, unsigned h)
{
    const double began = now();
    const int r = real_xput(display, d, gc, image, sx, sy, dx, dy, w, h);
    if (presenting) {
        if (!put_begin)
            put_begin = began;
        put_end = now();
    }
    return r;
}

int XSync(void *display, int discard)
{
    const double began = now();
    const int r = real_xsync(display, discard);
    if (presenting) {
        sync_begin = began;
        sync_end = now();
    }
    return r;
}
