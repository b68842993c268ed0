// controls.h -- the ship controls of both sides, read once a pass. Whatever
// flies a ship (the keys, the pads, a recording, a bot) is seen by the rules
// only as "this control of this side is held in this pass".
#pragma once

// The controls (enum Control) are declared with the match state.
#include "base/controls.h"
#include "match/state.h"

// The keys, pads and rumble chosen for each control (control_keys ...) and
// the controls' names are in base/controls.h.

// Fills controls_held: the keys, then the pads, then the hook. Called by
// both frame loops once a pass, before any rule reads a control. In a bot
// match Green's pad does nothing.
void Read_controls();
// True when this control of this side is held in this pass.
bool Held(int side, int control);
// P, or Start on a pad that flies a ship, as the keys and pads are now.
bool Pause_held();
// A short rumble on the pad of a side whose ship was hit, stronger for a
// missile than for a phaser.
void Hit_rumble(int side, bool by_missile);

// Called at the end of Read_controls when set, to press or release controls
// in place of the keys (recordings in tests).
extern void (*controls_hook)();
