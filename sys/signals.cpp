// signals.cpp -- SIGTERM, SIGINT, SIGHUP and SIGQUIT taken by a thread of
// their own, the close button's note, the watchdog of the shutdown a signal
// asks for, and SIGPIPE ignored.
#include "sys/signals.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

void (*Sys_quit_hook)(int) = nullptr;

namespace {

const int quit_signals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};
constexpr int WATCHDOG_SECONDS = 2;

sigset_t taken;        // the quit signals not ignored at start
pthread_t game_thread; // the only thread that runs the shutdown
std::atomic<bool> installed{false};
std::atomic<int> quit_signal{0};
std::atomic<bool> closed{false}; // the window's close button

sigset_t quit_set()
{
    sigset_t set;
    sigemptyset(&set);
    for (int s : quit_signals)
        sigaddset(&set, s);
    return set;
}

// What is printed so far goes out, unless the game is halfway through a
// line of its own (its lock held): then waiting for it could be for ever.
[[noreturn]] void end_now(int sig)
{
    if (ftrylockfile(stdout) == 0) {
        fflush_unlocked(stdout);
        funlockfile(stdout);
    }
    _exit(128 + sig);
}

// The signals are held back in every thread and taken here one at a time,
// so no handler of the library or of SDL ever runs for them. During
// start-up there is no wait for the game to leave from: the end is at once.
// Later the first signal is noted, and the shutdown it starts gets a couple
// of seconds: it talks to the display, and with the display gone it can
// wait for ever inside the library. The status is the same either way.
void *taker(void *)
{
    int sig = 0;
    while (sigwait(&taken, &sig) != 0 || sig == 0) {
    }
    if (!installed)
        end_now(sig);
    quit_signal = sig;
    timespec left = {WATCHDOG_SECONDS, 0};
    while (nanosleep(&left, &left) != 0) {
    }
    end_now(sig);
}

// Whoever ends the process once a signal has asked for the end (the library,
// when the display went away during the shutdown, ends it with 1) ends it
// with the signal's status.
void exit_with_signal_status()
{
    const int sig = quit_signal;
    if (!sig)
        return;
    fflush(nullptr);
    _exit(128 + sig);
}

} // namespace

void Sys_signals_start()
{
    // Output to a pipe nobody reads any more (`vennaroikka | head -1`) is
    // lost, and the game goes on to its own end and status.
    signal(SIGPIPE, SIG_IGN);
    sigemptyset(&taken);
    int takes = 0;
    for (int s : quit_signals) {
        struct sigaction old;
        if (sigaction(s, nullptr, &old) == 0 && old.sa_handler != SIG_IGN) {
            sigaddset(&taken, s);
            takes++;
        }
    }
    // An ignored one is held back too, so that the library's handler never
    // runs for it either: it waits unseen until the process ends.
    sigset_t set = quit_set();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    pthread_t thread;
    if (takes > 0 && pthread_create(&thread, nullptr, taker, nullptr) == 0)
        pthread_detach(thread);
}

void Sys_signals_install()
{
    game_thread = pthread_self();
    // Registered after the library's own exit function, so it runs before it.
    atexit(exit_with_signal_status);
    installed = true;
}

void Sys_quit_close()
{
    closed = true;
}

int Sys_quit_signal()
{
    return quit_signal;
}

void Sys_quit_check()
{
    const int sig = quit_signal;
    if (!sig && !closed)
        return;
    // Only the game's own thread shuts down; the library's would race it.
    if (!installed || !pthread_equal(pthread_self(), game_thread))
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
