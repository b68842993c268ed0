// screen.cpp -- frames to the screen, enlarged to the frame's place on it,
// sending only the parts that changed.
#include "sys/screen.h"

#include <cstring>
#include <vector>

#include "sys/display.h"

namespace {

BITMAP *shown = nullptr;   // what the screen shows, at frame size
bool send_all = true;
BITMAP *big = nullptr;     // the enlarged frame, as sent
BITMAP *page = nullptr;    // what the dialogs draw on
BITMAP *with_pointer = nullptr;
// The frame column of each column of the enlarged frame, made for these widths.
std::vector<int> column_of;
int column_of_frame_w = 0, column_of_w = 0;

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

// The first row (column) of the enlarged frame that shows frame row (column)
// i of n; i may be n.
int first(int i, int n, int size) { return static_cast<int>((static_cast<long long>(i) * size + n - 1) / n); }

// Frame pixels [x0, x1) of a row, each N times over.
template <int N> void widen(const unsigned char *in, unsigned char *out, int x0, int x1)
{
    unsigned char *o = out + N * x0;
    for (int x = x0; x < x1; x++)
        for (int k = 0; k < N; k++)
            *o++ = in[x];
}

// Frame rows [y0, y1), columns [x0, x1) to the screen, enlarged.
void send(BITMAP *frame, int y0, int y1, int x0, int x1)
{
    if (!enlarged()) {
        blit(frame, screen, x0, y0, x0, y0, x1 - x0, y1 - y0);
        return;
    }
    const int w = frame->w, h = frame->h;
    if (bitmap_color_depth(frame) != 8) {
        stretch_blit(frame, screen, 0, 0, w, h, Sys_frame_x, Sys_frame_y, Sys_frame_w, Sys_frame_h);
        return;
    }
    if (!frame_sized(big, Sys_frame_w, Sys_frame_h))
        return;
    if (column_of_frame_w != Sys_frame_w || column_of_w != w) {
        column_of.resize(Sys_frame_w);
        for (int x = 0; x < Sys_frame_w; x++)
            column_of[x] = static_cast<int>(static_cast<long long>(x) * w / Sys_frame_w);
        column_of_frame_w = Sys_frame_w;
        column_of_w = w;
    }
    const int b0 = first(x0, w, Sys_frame_w), b1 = first(x1, w, Sys_frame_w);
    const int r0 = first(y0, h, Sys_frame_h), r1 = first(y1, h, Sys_frame_h);
    const int n = Sys_frame_w / w;
    const bool whole = n * w == Sys_frame_w && n * h == Sys_frame_h;
    int last = -1;
    for (int r = r0; r < r1; r++) {
        const int y = static_cast<int>(static_cast<long long>(r) * h / Sys_frame_h);
        unsigned char *out = big->line[r];
        if (y == last) {
            memcpy(out + b0, big->line[r - 1] + b0, b1 - b0);
            continue;
        }
        const unsigned char *in = frame->line[y];
        if (whole && n == 2) {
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
    blit(big, screen, b0, r0, Sys_frame_x + b0, Sys_frame_y + r0, b1 - b0, r1 - r0);
}

} // namespace

void Sys_Screen_changed() { send_all = true; }

void Sys_Show(BITMAP *frame)
{
    if (!screen)
        return;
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
