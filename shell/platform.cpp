// platform.cpp -- sound, pauses and the 100 Hz pace.
#include "shell/platform.h"

#include <semaphore.h>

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
