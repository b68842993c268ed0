// pace.cpp -- the 100 Hz pace, fixed pauses and key waits.
#include "sys/pace.h"

#include "sys/input.h"
#include "sys/signals.h"

#include <allegro.h>

#include <cerrno>
#include <ctime>

void (*Sys_rest_hook)(unsigned) = nullptr;
void (*Sys_wait_hook)() = nullptr;

namespace {

const long TICK_NS = 10000000; // 100 ticks a second
timespec next_tick;
bool pace_on = false;

void add_ns(timespec &t, long ns)
{
    t.tv_nsec += ns;
    while (t.tv_nsec >= 1000000000L) {
        t.tv_nsec -= 1000000000L;
        t.tv_sec++;
    }
}

bool before(const timespec &a, const timespec &b)
{
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

void sleep_until(const timespec &t)
{
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
    }
}

} // namespace

void Sys_Rest(unsigned ms)
{
    if (Sys_rest_hook) {
        Sys_rest_hook(ms);
        return;
    }
    timespec until;
    clock_gettime(CLOCK_MONOTONIC, &until);
    add_ns(until, static_cast<long>(ms) * 1000000L);
    sleep_until(until);
}

void Sys_Pace_start()
{
    if (pace_on)
        return;
    clock_gettime(CLOCK_MONOTONIC, &next_tick);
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
    // The ticks keep their phase; ticks that passed while a frame ran late
    // are dropped, so that no burst of frames follows it.
    add_ns(next_tick, TICK_NS);
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (before(now, next_tick)) {
        sleep_until(next_tick);
    } else {
        timespec after = next_tick;
        add_ns(after, TICK_NS);
        while (!before(now, after)) {
            next_tick = after;
            add_ns(after, TICK_NS);
        }
    }
    // The keys, the pointer and the window as they are at this tick.
    Sys_Input_read();
    Sys_quit_check();
}

void Sys_Wait_key()
{
    while (!keypressed())
        Sys_Pace_wait();
    readkey();
}
