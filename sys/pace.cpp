// pace.cpp -- the 100 Hz pace, fixed pauses and key waits.
#include "sys/pace.h"

#include "sys/signals.h"

#include <allegro.h>
#include <allegro/platform/aintunix.h>
#include <xalleg.h>

#include <semaphore.h>

void (*Sys_rest_hook)(unsigned) = nullptr;
void (*Sys_wait_hook)() = nullptr;

// The library's timer posts a tick 100 times a second; a waiting frame sleeps
// on it instead of polling.
static sem_t pace_ticks;
static bool pace_on = false;

// timer callback for the game speed
static void pace_tick() { sem_post(&pace_ticks); }
END_OF_STATIC_FUNCTION(pace_tick)

void Sys_Rest(unsigned ms)
{
    if (Sys_rest_hook) {
        Sys_rest_hook(ms);
        return;
    }
    rest(ms);
}

void Sys_Pace_start()
{
    if (pace_on)
        return;
    if (sem_init(&pace_ticks, 0, 0) != 0)
        return;
    LOCK_FUNCTION(pace_tick);
    if (install_int_ex(pace_tick, BPS_TO_TIMER(100)) == 0)
        pace_on = true;
}

void Sys_Pace_wait()
{
    Sys_quit_check();
    if (Sys_wait_hook) {
        Sys_wait_hook();
        return;
    }
    if (!pace_on)
        return;
    while (sem_wait(&pace_ticks) != 0) {
    }
    // Ticks that passed while a frame ran late are dropped: no burst after it.
    while (sem_trywait(&pace_ticks) == 0) {
    }
    // The library reads the keys and the mouse on a thread of its own, every
    // 10 ms at a phase of its own: read here too, so that a pass sees what
    // was pressed before its tick, not up to 10 ms later.
    if (_xwin.display)
        _xwin_handle_input();
}

void Sys_Wait_key()
{
    while (!keypressed())
        Sys_Pace_wait();
    readkey();
}
