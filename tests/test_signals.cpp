// The end on SIGTERM, SIGINT, SIGHUP and SIGQUIT, each in a process of its
// own: at once during a start-up that never finishes, through the shutdown
// once the game is up; an ignored signal staying ignored, a handler the
// library puts in place never running, and a shutdown that never finishes
// or that someone else ends with another status; the end on the window's
// close button.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <thread>
#include <unistd.h>

#include "sys/signals.h"

namespace {

enum Shutdown { ENDS, HANGS, ENDS_WITH_1 };
Shutdown shutdown_kind;
std::thread::id game_thread;

void shutdown_hook(int status)
{
    if (std::this_thread::get_id() != game_thread)
        _exit(98); // the shutdown ran on another thread
    switch (shutdown_kind) {
    case ENDS: exit(status);
    case HANGS:
        for (;;)
            pause();
    case ENDS_WITH_1: exit(1); // as the library does when the display is gone
    }
}

// Allegro and SDL put handlers of their own for these signals.
void library_handler(int)
{
    _exit(97);
}

// Bounded: a signal that never acts ends the child with SIGALRM, not a hang.
void start(int sig, bool ignored_at_start)
{
    alarm(10);
    if (ignored_at_start)
        signal(sig, SIG_IGN);
    Sys_signals_start();
    signal(sig, library_handler);
}

// What the game does: start, start the library, install, then wait. The
// signal comes from outside, to the process.
[[noreturn]] void run(int sig, bool ignored_at_start, Shutdown kind)
{
    start(sig, ignored_at_start);
    shutdown_kind = kind;
    game_thread = std::this_thread::get_id();
    Sys_quit_hook = shutdown_hook;
    Sys_signals_install();
    kill(getpid(), sig);
    // The signal is noted by a thread of its own; an ignored one never is.
    if (ignored_at_start)
        usleep(200 * 1000);
    while (!ignored_at_start && !Sys_quit_signal())
        usleep(1000);
    // The library's threads call the GUI's hooks too.
    std::thread([] { Sys_quit_check(); }).join();
    Sys_quit_check();
    exit(Sys_quit_signal() == 0 ? 0 : 99);
}

// A start-up that never finishes: a file that never answers, a library that
// loops. Nothing of the game's waits ever runs.
[[noreturn]] void stuck_start(int sig, bool ignored_at_start)
{
    start(sig, ignored_at_start);
    kill(getpid(), sig);
    if (ignored_at_start) {
        usleep(200 * 1000);
        exit(0);
    }
    for (;;)
        pause();
}

TEST(SignalsDeathTest, EndWithTheSignalsStatusOrStayIgnored)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char *what;
        int sig;
        bool ignored;
        Shutdown kind;
        int status;
    } const cases[] = {
        {"SIGTERM", SIGTERM, false, ENDS, 143},
        {"SIGINT", SIGINT, false, ENDS, 130},
        {"SIGHUP", SIGHUP, false, ENDS, 129},
        {"SIGQUIT", SIGQUIT, false, ENDS, 131},
        {"SIGINT ignored at start", SIGINT, true, ENDS, 0},
        {"SIGHUP ignored at start", SIGHUP, true, ENDS, 0},
        {"a shutdown that never finishes", SIGTERM, false, HANGS, 143},
        {"a shutdown ended by another with 1", SIGHUP, false, ENDS_WITH_1, 129},
    };
    for (const Case &c : cases)
        EXPECT_EXIT(run(c.sig, c.ignored, c.kind), ::testing::ExitedWithCode(c.status), "") << c.what;
}

TEST(SignalsDeathTest, DuringStartUpEndAtOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char *what;
        int sig;
        bool ignored;
        int status;
    } const cases[] = {
        {"SIGTERM", SIGTERM, false, 143},
        {"SIGINT", SIGINT, false, 130},
        {"SIGHUP", SIGHUP, false, 129},
        {"SIGQUIT", SIGQUIT, false, 131},
        {"SIGINT ignored at start", SIGINT, true, 0},
    };
    for (const Case &c : cases)
        EXPECT_EXIT(stuck_start(c.sig, c.ignored), ::testing::ExitedWithCode(c.status), "") << c.what;
}

// The window's close button: noted on any thread, the shutdown on the game's
// own with status 0.
[[noreturn]] void run_close()
{
    Sys_signals_start();
    shutdown_kind = ENDS;
    game_thread = std::this_thread::get_id();
    Sys_quit_hook = shutdown_hook;
    Sys_signals_install();
    std::thread([] {
        Sys_quit_close();
        Sys_quit_check();
    }).join();
    Sys_quit_check();
    exit(99);
}

TEST(SignalsDeathTest, CloseButtonEndsWithZero)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(run_close(), ::testing::ExitedWithCode(0), "");
}

} // namespace
