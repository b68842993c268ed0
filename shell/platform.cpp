// platform.cpp -- sound, pauses and the 100 Hz pace.
#include "shell/platform.h"

void (*sound_hook)(SAMPLE *, int, int, int) = nullptr;
void (*rest_hook)(unsigned) = nullptr;
void (*wait_hook)() = nullptr;

static volatile int pace_ticks = 0;
static int pace_seen = 0;
static bool pace_on = false;

// timer callback for the game speed
static void pace_tick() { pace_ticks = pace_ticks + 1; }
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
    LOCK_VARIABLE(pace_ticks);
    LOCK_FUNCTION(pace_tick);
    if (install_int_ex(pace_tick, BPS_TO_TIMER(100)) == 0)
        pace_on = true;
    pace_seen = pace_ticks;
}

void Pace_wait()
{
    if (wait_hook) {
        wait_hook();
        return;
    }
    if (!pace_on)
        return;
    while (pace_ticks == pace_seen)
        rest(1);
    // Ticks that passed while a frame ran late are dropped: no burst after it.
    pace_seen = pace_ticks;
}

void Wait_key()
{
    while (!keypressed())
        Pace_wait();
    readkey();
}
