// weapons.h -- missiles, phasers and the cloak: firing, flight, expiry.
#pragma once

#include "match/state.h"

// red, green, red2, green2 (match/state.h): the last slot handed to each
// group's flight step, kept between passes; Kalle: the loop index of the shot
// stages and of the wall test of shots.

// Ships, then every shot drawn and moved; called by the frame loop. With the
// drawing off, the same moves without the pictures.
void Draw_everything();
void Ampua();           // missiles, or the cloak; called by the frame loop
void Laser();           // phasers; called by the frame loop
void Varma();           // clear fired counts after a long pause in firing; called by the frame loop
