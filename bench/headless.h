// headless.h -- the game's files loaded and its bitmaps made with no screen,
// no sound, no pauses and no dialogs, for the benchmarks' simulated matches.
#pragma once

// Goes to data_dir and loads everything there; false when a file is missing.
bool Headless_game(const char *data_dir);
