// library.h -- Allegro started for what the game keeps it for (memory
// bitmaps and drawing, datafiles, the dialogs, the config reader), without a
// system driver of its own: the window, the keys and the mouse are SDL's.
#pragma once

// Starts the library; 0 when it is up, else allegro_error says why. Its
// timers (the dialogs' double-click clock, rest()) run on a thread of the
// game's own, and readkey() waits through the game's pace.
int Sys_Library_start();
