// platform.cpp -- sound, pauses and the 100 Hz pace.
#include "shell/platform.h"

#include <semaphore.h>

#include <cstring>

void (*sound_hook)(SAMPLE *, int, int, int) = nullptr;
void (*rest_hook)(unsigned) = nullptr;
void (*wait_hook)() = nullptr;

// The library's timer posts a tick 100 times a second; a waiting frame sleeps
// on it instead of polling.
static sem_t pace_ticks;
static bool pace_on = false;

// timer callback for the game speed
static void pace_tick() { sem_post(&pace_ticks); }
END_OF_STATIC_FUNCTION(pace_tick)

void PlaySample(SAMPLE *spl, int vol, int pan, int freq)
{
    if (sound_hook) {
        sound_hook(spl, vol, pan, freq);
        return;
    }
    if (spl)
        play_sample(spl, vol, pan, freq, 0);
}

void Rest(unsigned ms)
{
    if (rest_hook) {
        rest_hook(ms);
        return;
    }
    rest(ms);
}

void Pace_start()
{
    if (pace_on)
        return;
    if (sem_init(&pace_ticks, 0, 0) != 0)
        return;
    LOCK_FUNCTION(pace_tick);
    if (install_int_ex(pace_tick, BPS_TO_TIMER(100)) == 0)
        pace_on = true;
}

void Pace_wait()
{
    if (wait_hook) {
        wait_hook();
        return;
    }
    if (!pace_on)
        return;
    while (sem_wait(&pace_ticks) != 0) {
    }
    // Ticks that passed while a frame ran late are dropped: no burst after it.
    while (sem_trywait(&pace_ticks) == 0) {
    }
}

void Wait_key()
{
    while (!keypressed())
        Pace_wait();
    readkey();
}

static BITMAP *shown = nullptr; // a copy of what the screen shows, valid when shown_ok
static bool shown_ok = false;

void Screen_changed() { shown_ok = false; }

void Show(BITMAP *frame)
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
