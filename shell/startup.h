// startup.h -- start-up and shutdown: the library and the screen, the loading
// and testing of every file, and the exit banner.
#pragma once
#include <string>

// Everything up to the first splash: the folder of the game's files, the
// library, the screen, sound, the files. 0 when everything is ready, 1 after
// a failure message. Called by main.
int Init();

// The folder to play from when the current one holds none of the game's
// files: the first of the folder of the program at exe (an absolute path),
// its data/ folder and the installed data folder (the program in
// <prefix>/lib/vennaroikka, the files in <prefix>/share/games/vennaroikka)
// that holds any. "" to stay: the current folder holds some, or none of them
// does, and then looked_in lists every folder looked in, on one line.
std::string Game_folder(const std::string &exe, std::string *looked_in);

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
