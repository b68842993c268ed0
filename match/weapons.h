// weapons.h -- missiles, phasers and the cloak: firing, flight, expiry.
#pragma once

// Last slot handed to each group's flight step; kept between passes.
extern int red, green, red2, green2;
// Loop index of the shot stages and of the wall test of shots.
extern int Kalle;

void Draw_everything(); // ships, then every shot drawn and moved; called by the frame loop
void Ampua();           // missiles, or the cloak; called by the frame loop
void Laser();           // phasers; called by the frame loop
void Varma();           // clear fired counts after a long pause in firing; called by the frame loop
