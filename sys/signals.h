// signals.h -- the end of the game asked from outside, by SIGTERM, SIGINT,
// SIGHUP or SIGQUIT, or by the window's close button. During start-up a
// signal ends the game at once; once the game is up, the ask is only noted,
// and the game's waits then leave through its normal shutdown. A signal
// ignored when the game starts stays ignored. A write to a closed pipe fails
// instead of ending the game.
#pragma once

// First thing in main, before the library starts its threads: holds the four
// signals back in every thread to come, and starts the one thread that takes
// them. Until Sys_signals_install, a signal ends the process at once with
// 128 + its number.
void Sys_signals_start();
// Once start-up is over (the library is up, with handlers of its own that
// never see these signals): a signal from now on asks the game to end.
void Sys_signals_install();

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
