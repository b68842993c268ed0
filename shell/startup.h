// startup.h -- start-up and shutdown: the library and the screen, the loading
// and testing of every file, and the exit banner.
#pragma once

// Everything up to the first splash: the library, the screen, sound, the
// files. 0 when everything is ready, 1 after a failure message. Called by main.
int Init();

// Loads OwnShip.bmp, the six datafiles and the four map streams, then tests
// them in the same order; at the first one missing or unreadable it shuts
// the library down, prints that file's message and returns 1. 0 when all
// are there.
int Load_everything();

// The five lines printed on the console at exit.
void Banner();

// Prints a start-up failure message on stdout and keeps it in failure_text,
// for a player who cannot see the terminal (main shows it in a window).
void Say_failure(const char *format, ...) __attribute__((format(printf, 1, 2)));
extern char failure_text[1024];
