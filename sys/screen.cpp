// screen.cpp -- frames to the screen, sending only the rows that changed.
#include "sys/screen.h"

#include <cstring>

static BITMAP *shown = nullptr; // a copy of what the screen shows, valid when shown_ok
static bool shown_ok = false;

void Sys_Screen_changed() { shown_ok = false; }

void Sys_Show(BITMAP *frame)
{
    if (!screen)
        return;
    const int w = frame->w, h = frame->h;
    if (!shown || shown->w != w || shown->h != h) {
        if (shown)
            destroy_bitmap(shown);
        shown = create_bitmap(w, h);
        shown_ok = false;
    }
    if (!shown || !shown_ok || bitmap_color_depth(frame) != 8) {
        blit(frame, screen, 0, 0, 0, 0, w, h);
        if (shown && bitmap_color_depth(frame) == 8) {
            blit(frame, shown, 0, 0, 0, 0, w, h);
            shown_ok = true;
        }
        return;
    }
    bool sent = false;
    int y = 0;
    while (y < h) {
        if (memcmp(frame->line[y], shown->line[y], w) == 0) {
            y++;
            continue;
        }
        int end = y + 1;
        while (end < h && memcmp(frame->line[end], shown->line[end], w) != 0)
            end++;
        blit(frame, screen, 0, y, 0, y, w, end - y);
        for (int r = y; r < end; r++)
            memcpy(shown->line[r], frame->line[r], w);
        sent = true;
        y = end;
    }
    // Every frame reaches the display, if only as its top row.
    if (!sent)
        blit(frame, screen, 0, 0, 0, 0, w, 1);
}
