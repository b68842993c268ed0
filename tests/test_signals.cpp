// The end on SIGTERM, SIGINT and SIGHUP, each in a process of its own: the
// status, an ignored signal staying ignored, and a shutdown that never
// finishes or that someone else ends with another status; the end on the
// window's close button, and the signals after a start that failed.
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
    case HANGS: for (;;) pause();
    case ENDS_WITH_1: exit(1); // as the library does when the display is gone
    }
}

// What the game does: hold, start the library, install, then wait.
[[noreturn]] void run(int sig, bool ignored_at_start, Shutdown kind)
{
    if (ignored_at_start)
        signal(sig, SIG_IGN);
    Sys_signals_hold();
    signal(sig, SIG_DFL); // as the library's start-up puts handlers of its own
    shutdown_kind = kind;
    game_thread = std::this_thread::get_id();
    Sys_quit_hook = shutdown_hook;
    Sys_signals_install();
    raise(sig);
    // The library's threads call the GUI's hooks too.
    std::thread([] { Sys_quit_check(); }).join();
    Sys_quit_check();
    exit(Sys_quit_signal() == 0 ? 0 : 99);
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
        {"SIGINT ignored at start", SIGINT, true, ENDS, 0},
        {"SIGHUP ignored at start", SIGHUP, true, ENDS, 0},
        {"a shutdown that never finishes", SIGTERM, false, HANGS, 143},
        {"a shutdown ended by another with 1", SIGHUP, false, ENDS_WITH_1, 129},
    };
    for (const Case &c : cases)
        EXPECT_EXIT(run(c.sig, c.ignored, c.kind), ::testing::ExitedWithCode(c.status), "") << c.what;
}

// The window's close button: noted on any thread, the shutdown on the game's
// own with status 0.
[[noreturn]] void run_close()
{
    Sys_signals_hold();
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

// A start that failed: a signal held back meanwhile acts as without the game.
[[noreturn]] void failed_start(int sig)
{
    Sys_signals_hold();
    raise(sig);
    Sys_signals_release();
    exit(99);
}

TEST(SignalsDeathTest, CloseButtonEndsWithZeroAndAFailedStartLetsSignalsThrough)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(run_close(), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(failed_start(SIGTERM), ::testing::KilledBySignal(SIGTERM), "");
}

} // namespace
