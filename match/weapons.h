// weapons.h -- missiles, phasers and the cloak: firing, flight, expiry.
#pragma once

#include "match/state.h"

// red, green, red2, green2 (match/state.h): the last slot handed to each
// group's flight step, kept between passes; Kalle: the loop index of the shot
// stages and of the wall test of shots.

// Ships, then every shot drawn and moved; called by the frame loop. With the
// drawing off, the same moves without the pictures.
void Draw_everything();

// Where a shot leaves a ship, from the ship's corner: a missile from the same
// place on both sides, a phaser from further into Red's ship than Green's.
struct Launch {
    int dx, dy;
};
constexpr Launch MISSILE_LAUNCH = {8, 7};
constexpr Launch PHASER_LAUNCH[2] = {{12, 12}, {8, 7}}; // Red, Green

// A side can fire (its key then fires) when the passes since its last shot
// are past the recharge and a shot of its capacity is left.
bool Missile_charged(int recharge, const missile *group, int capacity);
bool Phaser_charged(int recharge, const phasers *group);
void Ampua(); // missiles, or the cloak; called by the frame loop
void Laser(); // phasers; called by the frame loop
void Varma(); // clear fired counts after a long pause in firing; called by the frame loop
