// screen.cpp -- frames to the window, enlarged to the frame's place on it and
// turned into the window's pixels through the palette, writing and
// presenting only the parts that changed.
#include "sys/screen.h"

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "sys/display.h"
#include "sys/renderer.h"
#include "sys/rows.h"

namespace {

BITMAP *shown = nullptr; // what the screen shows, at frame size
bool send_all = true;
BITMAP *page = nullptr; // what the dialogs draw on
BITMAP *with_pointer = nullptr;
// The frame column of each column of the enlarged frame, made for this width.
std::vector<int> column_of;
int column_of_w = 0;

// The window's surface and its pixel of each colour of the palette in force.
SDL_Surface *surface = nullptr;
int surface_w = 0, surface_h = 0;
uint32_t window_pixel[256];
PALETTE window_palette;
bool window_pixels_known = false;
std::vector<SDL_Rect> presented; // the parts of the window written this frame

// Through the renderer: the frame's window pixels, unenlarged, and the
// texture they go up into; the part of them written this frame.
SDL_Texture *texture = nullptr;
int texture_w = 0, texture_h = 0;
SDL_PixelFormat *texture_format = nullptr;
std::vector<uint32_t> texture_pixels;
bool to_texture = false;
SDL_Rect written;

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

// The first row (column) of the enlarged frame that shows frame row (column)
// i of n; i may be n.
int first(int i, int n, int size)
{
    return static_cast<int>((static_cast<long long>(i) * size + n - 1) / n);
}

bool same8(const unsigned char *a, const unsigned char *b)
{
    uint64_t x, y;
    memcpy(&x, a, 8);
    memcpy(&y, b, 8);
    return x == y;
}

// A 6-bit palette level as an 8-bit one, as the library's own conversions make it.
Uint8 level(unsigned char c)
{
    return static_cast<Uint8>((c << 2) | (c >> 4));
}

// One frame row's columns [x0, x1) as window pixels, each N wide, into out
// (the enlarged row). The copies of a pixel go out as 64-bit stores: two
// at once (N 2, 4), two pixels' six in three (N 3).
template <int N> void widen(const unsigned char *in, int x0, int x1, uint32_t *out, const uint32_t *pixel)
{
    uint32_t *o = out + static_cast<ptrdiff_t>(N) * x0;
    int x = x0;
    if (N == 1) {
        for (; x < x1; x++)
            *o++ = pixel[in[x]];
        return;
    }
    if (N == 3) {
        for (; x + 1 < x1; x += 2, o += 6) {
            const uint64_t a = pixel[in[x]], b = pixel[in[x + 1]];
            const uint64_t run[3] = {a | a << 32, a | b << 32, b | b << 32};
            memcpy(o, run, sizeof run);
        }
    }
    for (; x < x1; x++, o += N) {
        const uint64_t v = pixel[in[x]] * 0x100000001ull;
        for (int k = 0; k + 1 < N; k += 2)
            memcpy(o + k, &v, sizeof v);
        if (N & 1)
            o[N - 1] = static_cast<uint32_t>(v);
    }
}

// Frame rows [y0, y1), columns [x0, x1), enlarged into the rows that row(r)
// gives for the enlarged frame's row r, each frame pixel as pixel(index).
template <class Pixel, int N, class Row, class Map>
void enlarge(BITMAP *from, int y0, int y1, int x0, int x1, Row row, Map pixel)
{
    const int w = from->w, h = from->h;
    const int b0 = first(x0, w, Sys_frame_w), b1 = first(x1, w, Sys_frame_w);
    const int r1 = first(y1, h, Sys_frame_h);
    int last = -1;
    for (int r = first(y0, h, Sys_frame_h); r < r1; r++) {
        const int y = static_cast<int>(static_cast<long long>(r) * h / Sys_frame_h);
        Pixel *out = row(r);
        if (y == last) {
            memcpy(out + b0, row(r - 1) + b0, sizeof(Pixel) * (b1 - b0));
            continue;
        }
        const unsigned char *in = from->line[y];
        if (N > 0) {
            Pixel *o = out + N * x0;
            for (int x = x0; x < x1; x++) {
                const Pixel v = pixel(in[x]);
                for (int k = 0; k < N; k++)
                    *o++ = v;
            }
        } else {
            for (int b = b0; b < b1; b++)
                out[b] = pixel(in[column_of[b]]);
        }
        last = y;
    }
}

// The same into window pixels at a whole factor N.
template <int N, class Row> void enlarge_window(BITMAP *from, int y0, int y1, int x0, int x1, Row row)
{
    for (int y = y0; y < y1; y++) {
        uint32_t *out = row(N * y);
        widen<N>(from->line[y], x0, x1, out, window_pixel);
        for (int k = 1; k < N; k++)
            memcpy(row(N * y + k) + static_cast<ptrdiff_t>(N) * x0, out + static_cast<ptrdiff_t>(N) * x0,
                   sizeof(uint32_t) * N * (x1 - x0));
    }
}

template <class Pixel, class Row, class Map>
void enlarge_any(BITMAP *from, int y0, int y1, int x0, int x1, Row row, Map pixel)
{
    const int w = from->w, n = Sys_frame_w / w;
    const bool whole = n * w == Sys_frame_w && n * from->h == Sys_frame_h;
    if (!whole) {
        if (column_of_w != Sys_frame_w || static_cast<int>(column_of.size()) != Sys_frame_w) {
            column_of.resize(Sys_frame_w);
            for (int x = 0; x < Sys_frame_w; x++)
                column_of[x] = static_cast<int>(static_cast<long long>(x) * w / Sys_frame_w);
            column_of_w = Sys_frame_w;
        }
        enlarge<Pixel, 0>(from, y0, y1, x0, x1, row, pixel);
    } else if (n == 1) {
        enlarge<Pixel, 1>(from, y0, y1, x0, x1, row, pixel);
    } else if (n == 2) {
        enlarge<Pixel, 2>(from, y0, y1, x0, x1, row, pixel);
    } else if (n == 3) {
        enlarge<Pixel, 3>(from, y0, y1, x0, x1, row, pixel);
    } else if (n == 4) {
        enlarge<Pixel, 4>(from, y0, y1, x0, x1, row, pixel);
    } else {
        // Larger whole factors through the general columns.
        column_of_w = 0;
        const int keep = Sys_frame_w;
        column_of.resize(keep);
        for (int x = 0; x < keep; x++)
            column_of[x] = x / n;
        enlarge<Pixel, 0>(from, y0, y1, x0, x1, row, pixel);
    }
}

// Frame rows into the window surface at a whole factor N.
struct Window_rows {
    BITMAP *from;
    int x0, x1;
    unsigned char *base; // the enlarged frame's top-left pixel
    long pitch;
};

template <int N> void window_rows(int y0, int y1, void *data)
{
    const Window_rows &j = *static_cast<const Window_rows *>(data);
    enlarge_window<N>(j.from, y0, y1, j.x0, j.x1,
                      [&](int r) { return reinterpret_cast<uint32_t *>(j.base + r * j.pitch); });
}

// A part this large (window pixels) is enlarged on the helper threads too.
const long SHARED_OUT = 1000000;

// Into window pixels: the whole factors up to 4 (every screen the game
// opens by itself) written fastest, a large part on several cores at once;
// the rest through the general columns.
template <class Row> void enlarge_to_window(BITMAP *from, int y0, int y1, int x0, int x1, Row row)
{
    const int n = Sys_frame_w / from->w;
    if (n * from->w != Sys_frame_w || n * from->h != Sys_frame_h || n > 4) {
        enlarge_any<uint32_t>(from, y0, y1, x0, x1, row, [](unsigned char c) { return window_pixel[c]; });
        return;
    }
    Window_rows job = {from, x0, x1, reinterpret_cast<unsigned char *>(row(0)),
                       reinterpret_cast<unsigned char *>(row(1)) - reinterpret_cast<unsigned char *>(row(0))};
    void (*const each[4])(int, int, void *) = {window_rows<1>, window_rows<2>, window_rows<3>,
                                               window_rows<4>};
    if (static_cast<long>(y1 - y0) * (x1 - x0) * n * n >= SHARED_OUT)
        Sys_Rows(y0, y1, each[n - 1], &job);
    else
        each[n - 1](y0, y1, &job);
}

// The window's pixels of the palette in force; a new palette sends all.
void learn_window_pixels(const SDL_PixelFormat *format)
{
    PALETTE now;
    get_palette(now);
    if (window_pixels_known && memcmp(now, window_palette, sizeof now) == 0)
        return;
    for (int c = 0; c < 256; c++)
        window_pixel[c] = SDL_MapRGB(format, level(now[c].r), level(now[c].g), level(now[c].b));
    memcpy(window_palette, now, sizeof now);
    window_pixels_known = true;
    send_all = true;
}

// Frame rows [y0, y1), columns [x0, x1) to the screen.
void send(BITMAP *frame, int y0, int y1, int x0, int x1)
{
    const int w = frame->w, h = frame->h;
    const int b0 = first(x0, w, Sys_frame_w), b1 = first(x1, w, Sys_frame_w);
    const int r0 = first(y0, h, Sys_frame_h), r1 = first(y1, h, Sys_frame_h);
    if (to_texture) {
        // The renderer enlarges: the frame's own pixels.
        for (int y = y0; y < y1; y++)
            widen<1>(frame->line[y], x0, x1, &texture_pixels[static_cast<size_t>(y) * w], window_pixel);
        SDL_Rect part = {x0, y0, x1 - x0, y1 - y0};
        if (written.w == 0)
            written = part;
        else
            SDL_UnionRect(&written, &part, &written);
        return;
    }
    if (surface) {
        unsigned char *base = static_cast<unsigned char *>(surface->pixels);
        const int pitch = surface->pitch;
        auto row = [&](int r) {
            return reinterpret_cast<uint32_t *>(base + static_cast<long>(Sys_frame_y + r) * pitch) +
                   Sys_frame_x;
        };
        enlarge_to_window(frame, y0, y1, x0, x1, row);
        presented.push_back({Sys_frame_x + b0, Sys_frame_y + r0, b1 - b0, r1 - r0});
        return;
    }
    if (bitmap_color_depth(frame) != 8 || bitmap_color_depth(screen) != 8 || !is_memory_bitmap(screen)) {
        stretch_blit(frame, screen, 0, 0, w, h, Sys_frame_x, Sys_frame_y, Sys_frame_w, Sys_frame_h);
        return;
    }
    auto row = [](int r) { return screen->line[Sys_frame_y + r] + Sys_frame_x; };
    enlarge_any<unsigned char>(frame, y0, y1, x0, x1, row, [](unsigned char c) { return c; });
}

// The rows of a frame that differ from the frame shown last, sent, each run
// of rows with the columns that changed in it.
void send_changes(BITMAP *frame)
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
    int y = 0;
    while (y < h) {
        if (memcmp(frame->line[y], shown->line[y], w) == 0) {
            y++;
            continue;
        }
        int x0 = w, x1 = 0, end = y;
        for (; end < h; end++) {
            const unsigned char *a = frame->line[end], *b = shown->line[end];
            if (memcmp(a, b, w) == 0)
                break;
            // The row differs somewhere: its ends scanned eight bytes at a time.
            int l = 0, r = w;
            while (l + 8 <= r && same8(a + l, b + l))
                l += 8;
            while (a[l] == b[l])
                l++;
            while (r - 8 >= l && same8(a + r - 8, b + r - 8))
                r -= 8;
            while (a[r - 1] == b[r - 1])
                r--;
            x0 = l < x0 ? l : x0;
            x1 = r > x1 ? r : x1;
        }
        send(frame, y, end, x0, x1);
        for (int r = y; r < end; r++)
            memcpy(shown->line[r] + x0, frame->line[r] + x0, x1 - x0);
        y = end;
    }
}

// The window's surface for this frame; a new one (the window resized) is
// black all over and gets the whole frame.
bool take_surface()
{
    SDL_Window *window = Sys_Window();
    surface = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!surface || surface->format->BytesPerPixel != 4) {
        surface = nullptr;
        return false;
    }
    if (surface->w != surface_w || surface->h != surface_h)
        send_all = true;
    if (surface->w != Sys_screen_w || surface->h != Sys_screen_h)
        Sys_Display_place(surface->w, surface->h); // resized before its event was read
    surface_w = surface->w;
    surface_h = surface->h;
    learn_window_pixels(surface->format);
    if (send_all) {
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        presented.push_back({0, 0, surface_w, surface_h});
    }
    return true;
}

// The frame through the renderer: the parts that changed go up into the
// texture, and the whole window is drawn again from it (a renderer's
// back buffer holds nothing of the last frame), enlarged by the GPU.
void show_through(SDL_Renderer *renderer, BITMAP *frame)
{
    if (!texture || texture_w != frame->w || texture_h != frame->h) {
        if (texture)
            SDL_DestroyTexture(texture);
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, frame->w,
                                    frame->h);
        if (!texture)
            return;
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
        texture_w = frame->w;
        texture_h = frame->h;
        texture_pixels.assign(static_cast<size_t>(frame->w) * frame->h, 0);
        if (!texture_format)
            texture_format = SDL_AllocFormat(SDL_PIXELFORMAT_ARGB8888);
        send_all = true;
    }
    int w, h;
    if (SDL_GetRendererOutputSize(renderer, &w, &h) == 0 && (w != Sys_screen_w || h != Sys_screen_h)) {
        Sys_Display_place(w, h);
        send_all = true;
    }
    learn_window_pixels(texture_format);
    const bool all = send_all;
    written = {0, 0, 0, 0};
    to_texture = true;
    send_changes(frame);
    to_texture = false;
    // Nothing new: nothing is presented.
    if (written.w == 0 && !all)
        return;
    if (written.w > 0)
        SDL_UpdateTexture(texture, &written,
                          &texture_pixels[static_cast<size_t>(written.y) * frame->w + written.x],
                          frame->w * 4);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    const SDL_Rect place = {Sys_frame_x, Sys_frame_y, Sys_frame_w, Sys_frame_h};
    SDL_RenderCopy(renderer, texture, nullptr, &place);
    SDL_RenderPresent(renderer);
    Sys_Display_presented();
}

// The library's default pointer: an arrow, 1 inside, 2 its outline.
const char arrow[16][11] = {
    "2         ", "22        ", "212       ", "2112      ", "21112     ", "211112    ",
    "2111112   ", "21111112  ", "211111112 ", "2111112222", "2112112   ", "212 2112  ",
    "22  2112  ", "     2112 ", "     2112 ", "      22  ",
};

} // namespace

void Sys_Screen_changed()
{
    send_all = true;
}

void Sys_Screen_refresh()
{
    send_all = true;
    if (shown && Sys_Window())
        Sys_Show(shown);
}

void Sys_Show(BITMAP *frame)
{
    presented.clear();
    if (SDL_Renderer *renderer = Sys_Renderer()) {
        show_through(renderer, frame);
        return;
    }
    if (Sys_Window()) {
        if (!take_surface())
            return;
        send_changes(frame);
        // Nothing new: nothing is presented.
        if (!presented.empty()) {
            SDL_UpdateWindowSurfaceRects(Sys_Window(), presented.data(), static_cast<int>(presented.size()));
            Sys_Display_presented();
        }
        surface = nullptr;
        return;
    }
    if (screen)
        send_changes(frame);
}

void Sys_Draw_pointer(BITMAP *frame)
{
    const int inside = makecol(255, 255, 255), outline = makecol(0, 0, 0);
    const int x0 = Sys_Pointer_x(), y0 = Sys_Pointer_y();
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 10; x++)
            if (arrow[y][x] != ' ')
                putpixel(frame, x0 + x, y0 + y, arrow[y][x] == '1' ? inside : outline);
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
