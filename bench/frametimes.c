/* frametimes.c -- preloaded into the running game (LD_PRELOAD) to time every
 * frame it sends to the X server: each frame writes one line
 * "seconds.nanoseconds pixels" (CLOCK_REALTIME and the pixels it sent) to the
 * file named by FRAMETIMES_OUT. A frame is the images put and the enlargements
 * drawn (the rendering extension's composites) since the last flush, timed
 * when the flush that sends them returns; a frame with nothing new puts only
 * its top row (at scale N, one enlarged pixel). */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrender.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

typedef int (*put_fn)(Display *, Drawable, GC, XImage *, int, int, int, int, unsigned int, unsigned int);
typedef Bool (*shm_put_fn)(Display *, Drawable, GC, XImage *, int, int, int, int, unsigned int, unsigned int, Bool);
typedef void (*composite_fn)(Display *, int, Picture, Picture, Picture, int, int, int, int, int, int, unsigned int,
                             unsigned int);
typedef int (*flush_fn)(Display *);

static FILE *out;
static put_fn real_put;
static shm_put_fn real_shm_put;
static composite_fn real_composite;
static flush_fn real_flush;
static long pending; /* pixels put since the last flush; the library's lock keeps one caller at a time */
/* Frames sent so far; a debugger reads it beside the game's clock. */
volatile long frametimes_count;

__attribute__((constructor)) static void frametimes_open(void)
{
    const char *path = getenv("FRAMETIMES_OUT");
    if (path)
        out = fopen(path, "w");
    real_put = (put_fn)dlsym(RTLD_NEXT, "XPutImage");
    real_shm_put = (shm_put_fn)dlsym(RTLD_NEXT, "XShmPutImage");
    real_composite = (composite_fn)dlsym(RTLD_NEXT, "XRenderComposite");
    real_flush = (flush_fn)dlsym(RTLD_NEXT, "XFlush");
}

int XPutImage(Display *d, Drawable w, GC gc, XImage *image, int sx, int sy, int dx, int dy, unsigned int width,
              unsigned int height)
{
    pending += (long)width * height;
    return real_put(d, w, gc, image, sx, sy, dx, dy, width, height);
}

Bool XShmPutImage(Display *d, Drawable w, GC gc, XImage *image, int sx, int sy, int dx, int dy, unsigned int width,
                  unsigned int height, Bool send_event)
{
    pending += (long)width * height;
    return real_shm_put(d, w, gc, image, sx, sy, dx, dy, width, height, send_event);
}

void XRenderComposite(Display *d, int op, Picture src, Picture mask, Picture dst, int src_x, int src_y, int mask_x,
                      int mask_y, int dst_x, int dst_y, unsigned int width, unsigned int height)
{
    pending += (long)width * height;
    real_composite(d, op, src, mask, dst, src_x, src_y, mask_x, mask_y, dst_x, dst_y, width, height);
}

int XFlush(Display *d)
{
    int r = real_flush(d);
    if (pending && out) {
        struct timespec t;
        clock_gettime(CLOCK_REALTIME, &t);
        fprintf(out, "%lld.%09ld %ld\n", (long long)t.tv_sec, t.tv_nsec, pending);
        fflush(out);
        frametimes_count++;
    }
    pending = 0;
    return r;
}
