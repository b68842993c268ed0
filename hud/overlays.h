// overlays.h -- help, info box, clock and status line, with their hotkeys.
#pragma once

#include "base/state.h"

// F1nappi (help shown) and johdolla (the leader: 0 nobody, 1 Red, 2 Green)
// are in the match state (match/state.h).

void Nayta_F1(); // help and F1; called by both frame loops
void Info();     // F3 info box, F4 clock; two-player loop only
void Tilanne();  // leader, F5 status line; called by both frame loops
