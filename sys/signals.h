// signals.h -- the end of the game asked from outside, by SIGTERM, SIGINT or
// SIGHUP or by the window's close button: the ask is only noted where it
// arrives, and the game's waits then leave through its normal shutdown. A
// signal ignored when the game starts stays ignored.
#pragma once

// First thing in main, before the library starts its threads: notes which of
// the three signals are ignored and holds all three back, so that no thread of
// the library ever sees them.
void Sys_signals_hold();
// Once the library is up (it installs handlers of its own): the game's
// handlers take their place, an ignored signal is ignored again, and the
// signals held back meanwhile arrive now.
void Sys_signals_install();

// After a start that failed: the signals held back arrive now and act as
// they would without the game (a wait for the failure's notice ends on them).
void Sys_signals_release();

// The window's close button: the game ends at its next wait, with status 0.
// Safe from any thread (the library calls it from its own).
void Sys_quit_close();

// The number of the signal that asked the game to end, or 0.
int Sys_quit_signal();
// Called by every wait of the game: when a signal asked the game to end, runs
// the shutdown hook with the status 128 + the signal's number, after a close
// with 0, and never returns. Only on the thread that installed the handlers;
// elsewhere nothing.
void Sys_quit_check();
// The game's orderly shutdown when asked from outside; ends the process with
// the status. Should it take longer than a couple of seconds after a signal
// (a display gone away), the process ends with the same status regardless.
extern void (*Sys_quit_hook)(int status);
