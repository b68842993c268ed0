// startup.h -- the parts of start-up and shutdown that need no screen: the
// loading and testing of every file, and the exit banner.
#pragma once

// Loads OwnShip.bmp, the six datafiles and the four map streams, then tests
// them in the same order; at the first one missing or unreadable it shuts
// the library down, prints that file's message and returns 1. 0 when all
// are there.
int Load_everything();

// The five lines printed on the console at exit.
void Banner();
