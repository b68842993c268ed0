// library.cpp -- Allegro with no system driver, and the timer it then lacks.
#include "sys/library.h"

#include <allegro.h>

#include "sys/pace.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// The library's system driver "none" has no locks; its timer (which the
// dialogs start for their double clicks) takes one.
void *create_lock()
{
    // Recursive, so a thread that already holds the lock can take it again without blocking on
    // itself.
    return new std::recursive_mutex;
}
void destroy_lock(void *m)
{
    delete static_cast<std::recursive_mutex *>(m);
}
void lock(void *m)
{
    static_cast<std::recursive_mutex *>(m)->lock();
}
void unlock(void *m)
{
    static_cast<std::recursive_mutex *>(m)->unlock();
}

// The library's timer callbacks, each at its period, called from one thread.
struct Callback {
    void (*proc)() = nullptr;
    void (*param_proc)(void *) = nullptr;
    void *param = nullptr;
    std::chrono::nanoseconds period{0};
    std::chrono::steady_clock::time_point next;
};
const int MAX_CALLBACKS = 16;
Callback callbacks[MAX_CALLBACKS];
std::mutex callbacks_lock;
std::condition_variable callbacks_changed;
// Runs call_when_due from timer_init until timer_exit joins it. The table and caller_stop are
// shared with it under callbacks_lock.
std::thread caller;
bool caller_stop = false;

// Sleeps until the earliest due time in the table, or with no limit while the table is empty. add,
// drop and timer_exit wake it through callbacks_changed.
void call_when_due()
{
    std::unique_lock<std::mutex> hold(callbacks_lock);
    while (!caller_stop) {
        auto soonest = std::chrono::steady_clock::time_point::max();
        for (const Callback &c : callbacks)
            if ((c.proc || c.param_proc) && c.next < soonest)
                soonest = c.next;
        if (soonest == std::chrono::steady_clock::time_point::max()) {
            callbacks_changed.wait(hold);
            continue;
        }
        // Anything but a timeout means the table may have changed, so the soonest time is worked
        // out again.
        if (callbacks_changed.wait_until(hold, soonest) != std::cv_status::timeout)
            continue;
        const auto now = std::chrono::steady_clock::now();
        for (Callback &c : callbacks) {
            if (!(c.proc || c.param_proc) || c.next > now)
                continue;
            // Counted from the due time, not from now, so small delays don't add up. With a period
            // of 10 ms, a call due at 100 and made at 103 is next due at 110; made at 125, it is
            // next due at 135.
            c.next += c.period;
            if (c.next <= now) // late: no burst of calls to make it up
                c.next = now + c.period;
            // The call is made from a copy with the lock released, so a callback can itself
            // install or remove timers. callbacks_lock is not recursive and would block it.
            Callback due = c;
            hold.unlock();
            if (due.proc)
                due.proc();
            else
                due.param_proc(due.param);
            hold.lock();
        }
    }
}

std::chrono::nanoseconds period_of(long speed)
{
    // Multiplied before the division to keep the fraction, in 64 bits because long may have only
    // 32. A speed of TIMERS_PER_SECOND gives one second.
    return std::chrono::nanoseconds(static_cast<long long>(speed) * 1000000000LL / TIMERS_PER_SECOND);
}

// Callers set exactly one of proc and param_proc. A callback with a parameter is known by both
// function and parameter, so one function may hold several slots. Returns -1 when all slots are
// taken.
int add(void (*proc)(), void (*param_proc)(void *), void *param, long speed)
{
    std::lock_guard<std::mutex> hold(callbacks_lock);
    Callback *slot = nullptr;
    for (Callback &c : callbacks)
        if ((proc && c.proc == proc) || (param_proc && c.param_proc == param_proc && c.param == param))
            slot = &c; // installed again: its speed changes
    for (Callback &c : callbacks)
        if (!slot && !c.proc && !c.param_proc)
            slot = &c;
    if (!slot)
        return -1;
    slot->proc = proc;
    slot->param_proc = param_proc;
    slot->param = param;
    // A speed below 1 counts as 1: with a period of zero the callback would be due again at once,
    // without end.
    slot->period = period_of(speed > 0 ? speed : 1);
    slot->next = std::chrono::steady_clock::now() + slot->period;
    // The new callback may be due before the time the thread is sleeping towards.
    callbacks_changed.notify_one();
    return 0;
}

void drop(void (*proc)(), void (*param_proc)(void *), void *param)
{
    std::lock_guard<std::mutex> hold(callbacks_lock);
    for (Callback &c : callbacks)
        if ((proc && c.proc == proc) || (param_proc && c.param_proc == param_proc && c.param == param))
            c = Callback();
    callbacks_changed.notify_one();
}

int timer_init()
{
    // Cleared before the thread exists, so the timer can be started again after timer_exit.
    caller_stop = false;
    caller = std::thread(call_when_due);
    return 0;
}

void timer_exit()
{
    {
        // Held only for this block: the thread must retake the lock to leave its wait, so joining
        // with it held would never end.
        std::lock_guard<std::mutex> hold(callbacks_lock);
        caller_stop = true;
        for (Callback &c : callbacks)
            c = Callback();
        callbacks_changed.notify_one();
    }
    if (caller.joinable())
        caller.join();
}

int timer_install(void (*proc)(), long speed)
{
    return add(proc, nullptr, nullptr, speed);
}
void timer_remove(void (*proc)())
{
    drop(proc, nullptr, nullptr);
}
int timer_install_param(void (*proc)(void *), void *param, long speed)
{
    return add(nullptr, proc, param, speed);
}
void timer_remove_param(void (*proc)(void *), void *param)
{
    drop(nullptr, proc, param);
}

void timer_rest(unsigned ms, void (*callback)())
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    if (!callback) {
        std::this_thread::sleep_until(end);
        return;
    }
    // The callback is called back to back, with no sleep between; with ms at 0 it may not be
    // called at all.
    while (std::chrono::steady_clock::now() < end)
        callback();
}

TIMER_DRIVER game_timer = {
    AL_ID('V', 'N', 'R', 'K'),
    empty_string,
    empty_string,
    "game's timer",
    timer_init,
    timer_exit,
    timer_install,
    timer_remove,
    timer_install_param,
    timer_remove_param,
    nullptr,
    nullptr,
    timer_rest,
};
_DRIVER_INFO game_timers[] = {{AL_ID('V', 'N', 'R', 'K'), &game_timer, TRUE}, {0, nullptr, 0}};
_DRIVER_INFO *timer_list()
{
    return game_timers;
}

// readkey() with no keyboard driver returns at once unless this is set: it
// waits through the game's pace, whose input reading fills the key buffer.
int wait_for_key()
{
    while (!keypressed())
        Sys_Pace_wait();
    // A key is waiting by now, so this takes it from the buffer.
    return readkey();
}

} // namespace

int Sys_Library_start()
{
    // The driver's entries are filled in before install_allegro starts the library on it.
    system_none.create_mutex = create_lock;
    system_none.destroy_mutex = destroy_lock;
    system_none.lock_mutex = lock;
    system_none.unlock_mutex = unlock;
    system_none.timer_drivers = timer_list;
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
        return 1;
    install_keyboard_hooks(nullptr, wait_for_key);
    return install_timer();
}
