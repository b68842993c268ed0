// pace.cpp -- the 100 Hz pace, fixed pauses and key waits.
#include "sys/pace.h"

#include "sys/signals.h"

#include <allegro.h>
#include <allegro/platform/aintunix.h>
#include <xalleg.h>

#include <semaphore.h>

// The X driver's own handling of one key event (the library exports it
// without declaring it).
extern "C" void _xwin_keyboard_handler(XKeyEvent *event, int dga2_hack);

void (*Sys_rest_hook)(unsigned) = nullptr;
void (*Sys_wait_hook)() = nullptr;

// The library's timer posts a tick 100 times a second; a waiting frame sleeps
// on it instead of polling.
static sem_t pace_ticks;
static bool pace_on = false;

// timer callback for the game speed
static void pace_tick() { sem_post(&pace_ticks); }
END_OF_STATIC_FUNCTION(pace_tick)

// Finds whether anything but keys is queued; takes nothing from the queue.
static Bool note_other(Display *, XEvent *e, XPointer other)
{
    if (e->type != KeyPress && e->type != KeyRelease)
        *reinterpret_cast<bool *>(other) = true;
    return False;
}

// What the X server has sent so far, read without asking it for more: the
// library's reading first waits for the server's answer to a request (a
// quarter of a millisecond on top of every key). Key events alone are handed
// to the library's keyboard as its reading does (a release and a press of
// one key at one moment are a held key's repeat: the release is dropped);
// anything else (the mouse, focus, the window) goes through the library's
// reading whole.
static void read_input()
{
    Display *d = _xwin.display;
    XLOCK();
    bool other = _xwin_input_handler || _xwin.mouse_warped || XEventsQueued(d, QueuedAlready) > 0;
    if (!other && XEventsQueued(d, QueuedAfterReading) > 0) {
        XEvent e;
        XCheckIfEvent(d, &e, note_other, reinterpret_cast<XPointer>(&other));
        while (!other && XEventsQueued(d, QueuedAlready) > 0) {
            XNextEvent(d, &e);
            if (e.type == KeyRelease && XEventsQueued(d, QueuedAlready) > 0) {
                XEvent next;
                XPeekEvent(d, &next);
                if (next.type == KeyPress && next.xkey.keycode == e.xkey.keycode && next.xkey.time == e.xkey.time)
                    continue;
            }
            _xwin_keyboard_handler(&e.xkey, 0);
        }
    }
    if (other)
        _xwin_private_handle_input();
    XUNLOCK();
}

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
        read_input();
}

void Sys_Wait_key()
{
    while (!keypressed())
        Sys_Pace_wait();
    readkey();
}
