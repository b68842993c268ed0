// signals.cpp -- the handlers of SIGTERM, SIGINT and SIGHUP, the close button's
// note, and the watchdog of the shutdown a signal asks for.
#include "sys/signals.h"

#include <cstdio>
#include <cstdlib>
#include <pthread.h>
#include <semaphore.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

void (*Sys_quit_hook)(int) = nullptr;

namespace {

const int quit_signals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int QUIT_SIGNALS = sizeof quit_signals / sizeof quit_signals[0];
constexpr int WATCHDOG_SECONDS = 2;

bool ignored[QUIT_SIGNALS];
bool held = false;
pthread_t game_thread; // the only thread that runs the shutdown
volatile sig_atomic_t quit_signal = 0;
volatile sig_atomic_t closed = 0; // the window's close button
sem_t watchdog_start; // posted by the first handler that runs

sigset_t quit_set()
{
    sigset_t set;
    sigemptyset(&set);
    for (int s : quit_signals)
        sigaddset(&set, s);
    return set;
}

void on_quit_signal(int sig)
{
    if (quit_signal)
        return;
    quit_signal = sig;
    sem_post(&watchdog_start);
}

// The shutdown talks to the display; with the display gone it can wait for
// ever inside the library. The status is the same either way.
void *watchdog(void *)
{
    while (sem_wait(&watchdog_start) != 0) {
    }
    timespec left = {WATCHDOG_SECONDS, 0};
    while (nanosleep(&left, &left) != 0) {
    }
    _exit(128 + quit_signal);
}

// Whoever ends the process once a signal has asked for the end (the library,
// when the display went away during the shutdown, ends it with 1) ends it
// with the signal's status.
void exit_with_signal_status()
{
    if (!quit_signal)
        return;
    fflush(nullptr);
    _exit(128 + quit_signal);
}

} // namespace

void Sys_signals_hold()
{
    for (int i = 0; i < QUIT_SIGNALS; i++) {
        struct sigaction old;
        ignored[i] = sigaction(quit_signals[i], nullptr, &old) == 0 && old.sa_handler == SIG_IGN;
    }
    sigset_t set = quit_set();
    held = pthread_sigmask(SIG_BLOCK, &set, nullptr) == 0;
}

void Sys_signals_install()
{
    if (!held)
        Sys_signals_hold();
    game_thread = pthread_self();
    // Made while the signals are held back, the watchdog never receives one.
    if (sem_init(&watchdog_start, 0, 0) == 0) {
        pthread_t thread;
        if (pthread_create(&thread, nullptr, watchdog, nullptr) == 0)
            pthread_detach(thread);
    }
    // Registered after the library's own exit function, so it runs before it.
    atexit(exit_with_signal_status);
    for (int i = 0; i < QUIT_SIGNALS; i++) {
        struct sigaction sa = {};
        sa.sa_handler = ignored[i] ? SIG_IGN : on_quit_signal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        sigaction(quit_signals[i], &sa, nullptr);
    }
    sigset_t set = quit_set();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

void Sys_signals_release()
{
    if (!held)
        return;
    held = false;
    sigset_t set = quit_set();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

void Sys_quit_close() { closed = 1; }

int Sys_quit_signal() { return quit_signal; }

void Sys_quit_check()
{
    const int sig = quit_signal;
    if (!sig && !closed)
        return;
    // Only the game's own thread shuts down; the library's would race it.
    if (!pthread_equal(pthread_self(), game_thread))
        return;
    static bool leaving = false; // the shutdown's own waits do not start it again
    if (leaving)
        return;
    leaving = true;
    const int status = sig ? 128 + sig : 0;
    if (Sys_quit_hook)
        Sys_quit_hook(status);
    _exit(status);
}
