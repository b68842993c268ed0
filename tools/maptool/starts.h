// starts.h -- where the ships start in both kinds of match, and whether the
// walls let them start there and let Red and Green meet.
#pragma once
#include <vector>

struct Start {
    const char *who; // as the report names it
    int x, y, size;  // the ship's box
    char mark;       // its letter in the picture: R, G in a two-player match, r, b in a bot match
};

// Every start box of both match kinds, one for each ship size that can stand
// there: Red and Green of a two-player match and Red of a bot match take any
// ship of the list, the bot is always a 26-pixel "Blue_Ufo".
const std::vector<Start> &Starts();

void Check_starts(); // start boxes that a wall stops; Red's start not reaching Green's
