// xscale.cpp -- frames enlarged by the X server.
#include "sys/xscale.h"

#include <allegro.h>
#include <allegro/platform/aintunix.h>
#include <xalleg.h>

#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrender.h>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace {

// What is set up, and for which window; nothing while window is 0.
Window window = 0;
bool usable = false;
int frame_w = 0, frame_h = 0, factor = 0, at_x = 0, at_y = 0;
XImage *image = nullptr; // the frame's window pixels, in memory shared with the server
XShmSegmentInfo segment;
bool attached = false;
Pixmap copy = 0; // the server's copy of them, at frame size
GC copy_gc = nullptr;
Picture copy_picture = 0, window_picture = 0;
void (*library_redraw)(int, int, int, int) = nullptr;

bool x_failed = false;
int note_failure(Display *, XErrorEvent *)
{
    x_failed = true;
    return 0;
}

// Frees what was set up. The window's picture went with its window when
// the window is another one now (the server frees it then).
void release()
{
    Display *d = _xwin.display;
    if (d && window_picture && _xwin.window == window)
        XRenderFreePicture(d, window_picture);
    if (d && copy_picture)
        XRenderFreePicture(d, copy_picture);
    if (d && copy_gc)
        XFreeGC(d, copy_gc);
    if (d && copy)
        XFreePixmap(d, copy);
    if (d && attached)
        XShmDetach(d, &segment);
    if (image) {
        if (image->data && image->data != reinterpret_cast<char *>(-1))
            shmdt(image->data);
        image->data = nullptr; // not the library's to free
        XDestroyImage(image);
    }
    image = nullptr;
    attached = false;
    copy = 0;
    copy_gc = nullptr;
    copy_picture = window_picture = 0;
    usable = false;
    window = 0;
}

// The window uncovered: drawn again from the server's copy, black around
// the frame.
void redraw(int x, int y, int w, int h)
{
    if (!usable || _xwin.window != window) {
        if (library_redraw)
            library_redraw(x, y, w, h);
        return;
    }
    Display *d = _xwin.display;
    const int fx0 = at_x, fy0 = at_y, fx1 = at_x + frame_w * factor, fy1 = at_y + frame_h * factor;
    const int x1 = x + w, y1 = y + h;
    const int my0 = y > fy0 ? y : fy0, my1 = y1 < fy1 ? y1 : fy1;
    const int mx0 = x > fx0 ? x : fx0, mx1 = x1 < fx1 ? x1 : fx1;
    const XRenderColor black = {0, 0, 0, 0xffff};
    auto fill = [&](int l, int t, int r, int b) {
        if (r > l && b > t)
            XRenderFillRectangle(d, PictOpSrc, window_picture, &black, l, t, r - l, b - t);
    };
    fill(x, y, x1, y1 < fy0 ? y1 : fy0);
    fill(x, y > fy1 ? y : fy1, x1, y1);
    fill(x, my0, x1 < fx0 ? x1 : fx0, my1);
    fill(x > fx1 ? x : fx1, my0, x1, my1);
    if (mx1 > mx0 && my1 > my0)
        XRenderComposite(d, PictOpSrc, copy_picture, None, window_picture, mx0 - at_x, my0 - at_y, 0, 0, mx0, my0,
                         mx1 - mx0, my1 - my0);
    XFlush(d);
}

bool set_up()
{
    Display *d = _xwin.display;
    int event_base, error_base;
    if (!d || !_xwin.window || !_xwin.use_shm || !_xwin.visual || !XRenderQueryExtension(d, &event_base, &error_base))
        return false;
    XRenderPictFormat *format = XRenderFindVisualFormat(d, _xwin.visual);
    if (!format)
        return false;
    image = XShmCreateImage(d, _xwin.visual, _xwin.window_depth, ZPixmap, nullptr, &segment, frame_w, frame_h);
    if (!image)
        return false;
    if (image->bits_per_pixel != 32)
        return false;
    segment.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * image->height, IPC_CREAT | 0600);
    if (segment.shmid < 0)
        return false;
    segment.shmaddr = image->data = static_cast<char *>(shmat(segment.shmid, nullptr, 0));
    segment.readOnly = False;
    if (image->data == reinterpret_cast<char *>(-1)) {
        shmctl(segment.shmid, IPC_RMID, nullptr);
        return false;
    }
    // A server that cannot take it answers with errors, which would end
    // the game: noted instead, and the game enlarges itself.
    XSync(d, False);
    x_failed = false;
    XErrorHandler before = XSetErrorHandler(note_failure);
    attached = XShmAttach(d, &segment);
    copy = XCreatePixmap(d, _xwin.window, frame_w, frame_h, _xwin.window_depth);
    copy_gc = XCreateGC(d, copy, 0, nullptr);
    copy_picture = XRenderCreatePicture(d, copy, format, 0, nullptr);
    window_picture = XRenderCreatePicture(d, _xwin.window, format, 0, nullptr);
    // Window pixel p shows copy pixel p / n: the server samples at pixel
    // centres, and 1/n rounded down in its fixed point keeps the centre of
    // every pixel of a block in that block's copy pixel.
    const XFixed part = XDoubleToFixed(1.0 / factor), one = XDoubleToFixed(1);
    XTransform shrink = {{{part, 0, 0}, {0, part, 0}, {0, 0, one}}};
    XRenderSetPictureTransform(d, copy_picture, &shrink);
    XRenderSetPictureFilter(d, copy_picture, FilterNearest, nullptr, 0);
    XSync(d, False);
    shmctl(segment.shmid, IPC_RMID, nullptr); // gone when both have let go
    if (x_failed || !attached) {
        release(); // what failed may fail again to be freed: noted too
        XSync(d, False);
        XSetErrorHandler(before);
        return false;
    }
    XSetErrorHandler(before);
    if (_xwin_window_redrawer != redraw) {
        library_redraw = _xwin_window_redrawer;
        _xwin_window_redrawer = redraw;
    }
    return true;
}

} // namespace

bool Sys_Xscale_on(int w, int h, int n, int x, int y)
{
    if (n < 2)
        return false;
    if (window && window == _xwin.window && w == frame_w && h == frame_h && n == factor && x == at_x && y == at_y)
        return usable;
    release();
    window = _xwin.window;
    frame_w = w;
    frame_h = h;
    factor = n;
    at_x = x;
    at_y = y;
    usable = set_up();
    if (!usable) {
        release();
        window = _xwin.window; // not tried again for this window
        return false;
    }
    // Black all over; the whole frame comes next.
    const XRenderColor black = {0, 0, 0, 0xffff};
    XRenderFillRectangle(_xwin.display, PictOpSrc, window_picture, &black, 0, 0, _xwin.window_width,
                         _xwin.window_height);
    return true;
}

uint32_t *Sys_Xscale_row(int y) { return reinterpret_cast<uint32_t *>(image->data + y * image->bytes_per_line); }

void Sys_Xscale_send(int x, int y, int w, int h)
{
    Display *d = _xwin.display;
    XShmPutImage(d, copy, copy_gc, image, x, y, x, y, w, h, False);
    XRenderComposite(d, PictOpSrc, copy_picture, None, window_picture, x * factor, y * factor, 0, 0,
                     at_x + x * factor, at_y + y * factor, w * factor, h * factor);
}
