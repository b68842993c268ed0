// hits.h -- shots hitting ships, rounds, the explosion, ship against ship.
#pragma once

#include "match/state.h"

// deadtime1, deadtime2: the explosion counters of Red and Green (match/state.h).

void Green_Pam();   // Red's missile against Green
void Red_Pam();     // Green's missile against Red
void Green_Pum();   // Red's phaser against Green
void Red_Pum();     // Green's phaser against Red
void Any_winners(); // rounds and the match; called by the frame loop
void Kuolleva();    // advance an explosion; called by the frame loop
void F2_jippo();    // F2 toggle and ship-to-ship collision; called by the frame loop
