/* frametimes.c -- preloaded into the running game (LD_PRELOAD) to time every
 * frame it puts on the screen: each frame writes one line "seconds.nanoseconds
 * pixels" (CLOCK_REALTIME and the size of its first copy) to the file named by
 * FRAMETIMES_OUT. A frame reaches the screen as one or more copies of rows made
 * within a moment of each other; a frame with nothing new sends only its top
 * row (at scale N, one enlarged pixel). */
#define _GNU_SOURCE
#include <allegro.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

typedef void (*blit_fn)(BITMAP *, BITMAP *, int, int, int, int, int, int);

static FILE *out;
static blit_fn real_blit;
/* Frames shown so far; a debugger reads it beside the game's clock. */
volatile long frametimes_count;

__attribute__((constructor)) static void frametimes_open(void)
{
    const char *path = getenv("FRAMETIMES_OUT");
    if (path)
        out = fopen(path, "w");
    real_blit = (blit_fn)dlsym(RTLD_NEXT, "blit");
}

void blit(BITMAP *source, BITMAP *dest, int sx, int sy, int dx, int dy, int w, int h)
{
    real_blit(source, dest, sx, sy, dx, dy, w, h);
    if (dest == screen && out) {
        static struct timespec last;
        struct timespec t;
        clock_gettime(CLOCK_REALTIME, &t);
        double gap = (t.tv_sec - last.tv_sec) + (t.tv_nsec - last.tv_nsec) / 1e9;
        last = t;
        if (gap < 0.001)
            return; /* more rows of the same frame */
        fprintf(out, "%lld.%09ld %ld\n", (long long)t.tv_sec, t.tv_nsec, (long)w * h);
        fflush(out);
        frametimes_count++;
    }
}
