/* frametimes.c -- preloaded into the running game (LD_PRELOAD) to time every
 * frame it presents: each present writes one line "seconds.nanoseconds
 * pixels" (CLOCK_REALTIME when the present returned, and the window pixels
 * it sent) to the file named by FRAMETIMES_OUT. A present is SDL's update of
 * the window surface's changed rectangles (the game's path), or of a whole
 * renderer's frame (SDL_RenderPresent, the window's pixels counted). A frame
 * with nothing new is not presented at all. */
#define _GNU_SOURCE
#include <SDL.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

typedef int (*rects_fn)(SDL_Window *, const SDL_Rect *, int);
typedef int (*surface_fn)(SDL_Window *);
typedef void (*present_fn)(SDL_Renderer *);

static FILE *out;
static rects_fn real_rects;
static surface_fn real_surface;
static present_fn real_present;
/* Frames presented so far; a debugger reads it beside the game's clock. */
volatile long frametimes_count;

__attribute__((constructor)) static void frametimes_open(void)
{
    const char *path = getenv("FRAMETIMES_OUT");
    if (path)
        out = fopen(path, "w");
    real_rects = (rects_fn)dlsym(RTLD_NEXT, "SDL_UpdateWindowSurfaceRects");
    real_surface = (surface_fn)dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface");
    real_present = (present_fn)dlsym(RTLD_NEXT, "SDL_RenderPresent");
}

static void note(long pixels)
{
    if (!out || pixels <= 0)
        return;
    struct timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    fprintf(out, "%lld.%09ld %ld\n", (long long)t.tv_sec, t.tv_nsec, pixels);
    fflush(out);
    frametimes_count++;
}

int SDL_UpdateWindowSurfaceRects(SDL_Window *window, const SDL_Rect *rects, int numrects)
{
    int r = real_rects(window, rects, numrects);
    long pixels = 0;
    for (int i = 0; i < numrects; i++)
        pixels += (long)rects[i].w * rects[i].h;
    note(pixels);
    return r;
}

int SDL_UpdateWindowSurface(SDL_Window *window)
{
    int r = real_surface(window);
    int w, h;
    SDL_GetWindowSize(window, &w, &h);
    note((long)w * h);
    return r;
}

void SDL_RenderPresent(SDL_Renderer *renderer)
{
    real_present(renderer);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    note((long)w * h);
}
