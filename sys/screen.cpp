// screen.cpp -- frames to the screen, enlarged to the frame's place on it,
// sending only the parts that changed.
#include "sys/screen.h"

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include <allegro/platform/aintunix.h>
#include <xalleg.h>

#include "sys/bands.h"
#include "sys/display.h"
#include "sys/xscale.h"

// The X driver's own sending of a part of its screen to the window (the
// library exports it without declaring it).
extern "C" void _xwin_update_screen(int x, int y, int w, int h);

namespace {

BITMAP *shown = nullptr;   // what the screen shows, at frame size
bool send_all = true;
BITMAP *big = nullptr;     // the enlarged frame, where the screen's own rows cannot be written
BITMAP *page = nullptr;    // what the dialogs draw on
BITMAP *with_pointer = nullptr;
// The frame column of each column of the enlarged frame, made for these widths.
std::vector<int> column_of;
int column_of_frame_w = 0, column_of_w = 0;

// The send under way, read by its bands: frame columns [x0, x1) of the
// frame's rows, enlarged into the rows of `into` from (into_x, into_y).
BITMAP *from = nullptr, *into = nullptr;
int into_x = 0, into_y = 0, send_x0 = 0, send_x1 = 0;

// The X driver's conversion of its 8-bit screen to the window's pixels,
// which ours spreads over the cores.
void (*x_convert)(int x, int y, int w, int h) = nullptr;
int convert_x = 0, convert_w = 0;

BITMAP *frame_sized(BITMAP *&b, int w, int h)
{
    if (b && (b->w != w || b->h != h)) {
        destroy_bitmap(b);
        b = nullptr;
    }
    if (!b)
        b = create_bitmap_ex(8, w, h);
    return b;
}

bool enlarged() { return Sys_frame_w != 800 || Sys_frame_h != 600 || Sys_frame_x != 0 || Sys_frame_y != 0; }

// The X driver's window: its screen's rows are the driver's own memory.
bool x_screen()
{
    return gfx_driver && (gfx_driver->id == GFX_XWINDOWS || gfx_driver->id == GFX_XWINDOWS_FULLSCREEN) &&
           bitmap_color_depth(screen) == 8 && _xwin.screen_line && screen->line[0] == _xwin.screen_line[0];
}

void convert_band(int from_row, int to_row)
{
    if (to_row > from_row)
        x_convert(convert_x, from_row, convert_w, to_row - from_row);
}

// Called by the driver, its lock held, for every part of the window it sends.
void spread_convert(int x, int y, int w, int h)
{
    convert_x = x;
    convert_w = w;
    Sys_Bands(y, y + h, w, convert_band);
}

// The game's conversion from here on, whenever the driver has set its own
// (at each mode set).
void spread_conversion()
{
    if (!x_screen() || _xwin.screen_to_buffer == spread_convert)
        return;
    x_convert = _xwin.screen_to_buffer; // none where the window takes the screen's pixels as they are
    if (x_convert)
        _xwin.screen_to_buffer = spread_convert;
}

// The first row (column) of the enlarged frame that shows frame row (column)
// i of n; i may be n.
int first(int i, int n, int size) { return static_cast<int>((static_cast<long long>(i) * size + n - 1) / n); }

// Frame pixels [x0, x1) of a row, each N times over.
template <int N> void widen(const unsigned char *in, unsigned char *out, int x0, int x1)
{
    unsigned char *o = out + N * x0;
    int x = x0;
    if (N == 2 || N == 4) {
        using Block = std::conditional_t<N == 2, uint16_t, uint32_t>;
        for (; x < x1; x++, o += N) {
            const Block v = static_cast<Block>(in[x] * (N == 2 ? 0x0101u : 0x01010101u));
            memcpy(o, &v, N);
        }
        return;
    }
    // Four bytes at a time, each block's fourth overwritten by the next.
    if (N == 3)
        for (; x + 1 < x1; x++, o += N) {
            const uint32_t v = in[x] * 0x01010101u;
            memcpy(o, &v, 4);
        }
    for (; x < x1; x++)
        for (int k = 0; k < N; k++)
            *o++ = in[x];
}

// Frame rows [y0, y1) of the send under way, enlarged.
void enlarge_rows(int y0, int y1)
{
    const int w = from->w, h = from->h, x0 = send_x0, x1 = send_x1;
    const int b0 = first(x0, w, Sys_frame_w), b1 = first(x1, w, Sys_frame_w);
    const int n = Sys_frame_w / w;
    const bool whole = n * w == Sys_frame_w && n * h == Sys_frame_h;
    const int r1 = first(y1, h, Sys_frame_h);
    int last = -1;
    for (int r = first(y0, h, Sys_frame_h); r < r1; r++) {
        const int y = static_cast<int>(static_cast<long long>(r) * h / Sys_frame_h);
        unsigned char *out = into->line[into_y + r] + into_x;
        if (y == last) {
            memcpy(out + b0, into->line[into_y + r - 1] + into_x + b0, b1 - b0);
            continue;
        }
        const unsigned char *in = from->line[y];
        if (whole && n == 1) {
            memcpy(out + x0, in + x0, x1 - x0);
        } else if (whole && n == 2) {
            widen<2>(in, out, x0, x1);
        } else if (whole && n == 3) {
            widen<3>(in, out, x0, x1);
        } else if (whole && n == 4) {
            widen<4>(in, out, x0, x1);
        } else if (whole) {
            for (int x = x0; x < x1; x++)
                memset(out + n * x, in[x], n);
        } else {
            for (int b = b0; b < b1; b++)
                out[b] = in[column_of[b]];
        }
        last = y;
    }
}

// The window's 32-bit pixel of each colour of the palette in force, as the
// driver's own conversion makes it; learnt again when the palette changes.
uint32_t window_pixel[256];
PALETTE window_palette;
bool window_pixels_known = false;

// The driver's window takes 32 bits a pixel, which the game can write itself.
bool window_of_32_bits()
{
    return x_convert && _xwin.ximage && _xwin.ximage->bits_per_pixel == 32 && _xwin.buffer_line && screen->w >= 256;
}

// Asks the driver's conversion for all 256 colours on the screen's top row,
// then puts the row back. The driver's lock is held.
void learn_window_pixels()
{
    PALETTE now;
    get_palette(now);
    if (window_pixels_known && memcmp(now, window_palette, sizeof now) == 0)
        return;
    unsigned char *row = screen->line[0], kept[256];
    memcpy(kept, row, sizeof kept);
    for (int c = 0; c < 256; c++)
        row[c] = static_cast<unsigned char>(c);
    x_convert(0, 0, 256, 1);
    memcpy(window_pixel, _xwin.buffer_line[0], sizeof window_pixel);
    memcpy(row, kept, sizeof kept);
    x_convert(0, 0, 256, 1);
    memcpy(window_palette, now, sizeof now);
    window_pixels_known = true;
    send_all = true; // every pixel the window has may be another colour now
}

// The X server enlarges the frames now: the game writes their window pixels
// at frame size only.
bool server_enlarges = false;

// The window's pixels of frame rows [y0, y1) of the send under way, at frame
// size, for the server to enlarge.
void frame_window_rows(int y0, int y1)
{
    for (int y = y0; y < y1; y++) {
        const unsigned char *in = from->line[y];
        uint32_t *out = Sys_Xscale_row(y);
        for (int x = send_x0; x < send_x1; x++)
            out[x] = window_pixel[in[x]];
    }
}

// The window's pixels of the screen rows that frame rows [y0, y1) became,
// straight from the frame: each frame pixel looked up once, its block's
// other rows copied.
void window_rows(int y0, int y1)
{
    const int w = from->w, h = from->h, x0 = send_x0, x1 = send_x1;
    const int b0 = first(x0, w, Sys_frame_w), b1 = first(x1, w, Sys_frame_w);
    const int n = Sys_frame_w / w;
    const bool whole = n * w == Sys_frame_w;
    for (int y = y0; y < y1; y++) {
        const int r0 = first(y, h, Sys_frame_h), r1 = first(y + 1, h, Sys_frame_h);
        if (r1 <= r0)
            continue;
        const unsigned char *in = from->line[y];
        uint32_t *out = reinterpret_cast<uint32_t *>(_xwin.buffer_line[into_y + r0]) + into_x;
        if (whole) {
            for (int x = x0; x < x1; x++) {
                const uint32_t v = window_pixel[in[x]];
                for (int k = 0; k < n; k++)
                    out[n * x + k] = v;
            }
        } else {
            for (int b = b0; b < b1; b++)
                out[b] = window_pixel[in[column_of[b]]];
        }
        for (int r = r0 + 1; r < r1; r++)
            memcpy(reinterpret_cast<uint32_t *>(_xwin.buffer_line[into_y + r]) + into_x + b0, out + b0,
                   sizeof(uint32_t) * (b1 - b0));
    }
}

// The same, then the window's pixels of the screen rows they became.
void enlarge_and_convert_rows(int y0, int y1)
{
    enlarge_rows(y0, y1);
    if (window_pixels_known) {
        window_rows(y0, y1);
        return;
    }
    const int w = from->w, h = from->h;
    const int b0 = first(send_x0, w, Sys_frame_w), b1 = first(send_x1, w, Sys_frame_w);
    const int r0 = first(y0, h, Sys_frame_h), r1 = first(y1, h, Sys_frame_h);
    if (x_convert && r1 > r0)
        x_convert(into_x + b0, into_y + r0, b1 - b0, r1 - r0);
}

// Frame rows [y0, y1), columns [x0, x1) to the screen, enlarged: straight
// into the screen's rows where they are memory the game may write (the X
// driver's, under its lock, then sent; a memory screen), else through a
// frame-sized copy.
void send(BITMAP *frame, int y0, int y1, int x0, int x1)
{
    const int w = frame->w, h = frame->h;
    const bool x_rows = x_screen() && bitmap_color_depth(frame) == 8;
    if (!enlarged() && !x_rows) {
        blit(frame, screen, x0, y0, x0, y0, x1 - x0, y1 - y0);
        return;
    }
    if (bitmap_color_depth(frame) != 8) {
        stretch_blit(frame, screen, 0, 0, w, h, Sys_frame_x, Sys_frame_y, Sys_frame_w, Sys_frame_h);
        return;
    }
    if (x_rows && server_enlarges) {
        from = frame;
        send_x0 = x0;
        send_x1 = x1;
        Sys_Bands(y0, y1, x1 - x0, frame_window_rows);
        Sys_Xscale_send(x0, y0, x1 - x0, y1 - y0);
        return;
    }
    if (column_of_frame_w != Sys_frame_w || column_of_w != w) {
        column_of.resize(Sys_frame_w);
        for (int x = 0; x < Sys_frame_w; x++)
            column_of[x] = static_cast<int>(static_cast<long long>(x) * w / Sys_frame_w);
        column_of_frame_w = Sys_frame_w;
        column_of_w = w;
    }
    const bool direct = x_rows || (is_memory_bitmap(screen) && bitmap_color_depth(screen) == 8);
    if (direct) {
        into = screen;
        into_x = Sys_frame_x;
        into_y = Sys_frame_y;
    } else {
        into = frame_sized(big, Sys_frame_w, Sys_frame_h);
        into_x = into_y = 0;
        if (!into)
            return;
    }
    from = frame;
    send_x0 = x0;
    send_x1 = x1;
    const int b0 = first(x0, w, Sys_frame_w), b1 = first(x1, w, Sys_frame_w);
    const int r0 = first(y0, h, Sys_frame_h), r1 = first(y1, h, Sys_frame_h);
    if (x_rows) {
        // Enlarged and converted in one go, each slice of rows by one core;
        // the driver then only sends. Sys_Show holds the driver's lock.
        Sys_Bands(y0, y1, b1 - b0, enlarge_and_convert_rows);
        void (*convert)(int, int, int, int) = _xwin.screen_to_buffer;
        _xwin.screen_to_buffer = nullptr;
        _xwin_update_screen(Sys_frame_x + b0, Sys_frame_y + r0, b1 - b0, r1 - r0);
        _xwin.screen_to_buffer = convert;
    } else {
        Sys_Bands(y0, y1, b1 - b0, enlarge_rows);
        if (!direct)
            blit(big, screen, b0, r0, Sys_frame_x + b0, Sys_frame_y + r0, b1 - b0, r1 - r0);
    }
}

} // namespace

void Sys_Screen_changed() { send_all = true; }

// The rows of a frame that differ from the frame shown last, sent.
static void send_changes(BITMAP *frame)
{
    const int w = frame->w, h = frame->h;
    if (bitmap_color_depth(frame) != 8 || !frame_sized(shown, w, h)) {
        send(frame, 0, h, 0, w);
        send_all = true;
        return;
    }
    if (send_all) {
        send(frame, 0, h, 0, w);
        blit(frame, shown, 0, 0, 0, 0, w, h);
        send_all = false;
        return;
    }
    bool sent = false;
    int y = 0;
    while (y < h) {
        if (memcmp(frame->line[y], shown->line[y], w) == 0) {
            y++;
            continue;
        }
        // A run of changed rows, and the columns that changed in it.
        int x0 = w, x1 = 0, end = y;
        for (; end < h; end++) {
            const unsigned char *a = frame->line[end], *b = shown->line[end];
            if (memcmp(a, b, w) == 0)
                break;
            int l = 0, r = w;
            while (a[l] == b[l])
                l++;
            while (a[r - 1] == b[r - 1])
                r--;
            x0 = l < x0 ? l : x0;
            x1 = r > x1 ? r : x1;
        }
        // At scale 1 whole rows go, as they always have.
        if (!enlarged()) {
            x0 = 0;
            x1 = w;
        }
        send(frame, y, end, x0, x1);
        for (int r = y; r < end; r++)
            memcpy(shown->line[r] + x0, frame->line[r] + x0, x1 - x0);
        sent = true;
        y = end;
    }
    // Every frame reaches the display, if only as its top row.
    if (!sent)
        send(frame, 0, 1, 0, enlarged() ? 1 : w);
}

void Sys_Show(BITMAP *frame)
{
    if (!screen)
        return;
    spread_conversion();
    // The frame's pixels reach the X server only when the driver's requests
    // are flushed, which the library's own thread does up to 10 ms later:
    // flushed here, the lock held throughout so that its thread cannot come
    // between (and wait on the server with the lock).
    const bool x = x_screen();
    if (x) {
        XLOCK();
        if (window_of_32_bits())
            learn_window_pixels(); // once a frame, for all its parts
        else
            window_pixels_known = false;
    }
    // Whole enlargements of 8-bit frames are the server's to make where it can.
    const int n = Sys_frame_w / frame->w;
    const bool server = x && window_pixels_known && bitmap_color_depth(frame) == 8 && n * frame->w == Sys_frame_w &&
                        n * frame->h == Sys_frame_h && Sys_Xscale_on(frame->w, frame->h, n, Sys_frame_x, Sys_frame_y);
    if (server != server_enlarges) {
        server_enlarges = server;
        send_all = true;
    }
    send_changes(frame);
    if (x) {
        XFlush(_xwin.display);
        XUNLOCK();
    }
}

void Sys_Draw_pointer(BITMAP *frame)
{
    if (mouse_sprite)
        draw_sprite(frame, mouse_sprite, Sys_Pointer_x() - mouse_x_focus, Sys_Pointer_y() - mouse_y_focus);
}

BITMAP *Sys_Dialog_page()
{
    if (!frame_sized(page, 800, 600))
        return nullptr;
    if (shown && shown->w == 800 && shown->h == 600)
        blit(shown, page, 0, 0, 0, 0, 800, 600);
    else
        clear_to_color(page, 0);
    return page;
}

void Sys_Show_with_pointer(BITMAP *frame)
{
    if (!frame_sized(with_pointer, frame->w, frame->h)) {
        Sys_Show(frame);
        return;
    }
    blit(frame, with_pointer, 0, 0, 0, 0, frame->w, frame->h);
    Sys_Draw_pointer(with_pointer);
    Sys_Show(with_pointer);
}
