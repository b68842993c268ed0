// controls.h -- the ship controls of both sides, read once a pass. Whatever
// flies a ship (the keys, later pads, a recording, a bot) is seen by the rules
// only as "this control of this side is held in this pass".
#pragma once

enum Control { C_LEFT, C_RIGHT, C_THRUST, C_REVERSE, C_MISSILE, C_PHASER, CONTROL_COUNT };

// The key of each control, by side (Red 0, Green 1); the game's own keys
// unless the players chose others.
extern int control_keys[2][CONTROL_COUNT];
// What is held in this pass, by side; written by Read_controls only.
extern int controls_held[2][CONTROL_COUNT];

// Fills controls_held from the keys. Called by both frame loops once a pass,
// before any rule reads a control.
void Read_controls();
// True when this control of this side is held in this pass.
bool Held(int side, int control);

// Called at the end of Read_controls when set, to press or release controls
// in place of the keys (recordings in tests).
extern void (*controls_hook)();
