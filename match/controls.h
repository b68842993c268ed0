// controls.h -- the ship controls of both sides, read once a pass. Whatever
// flies a ship (the keys, the pads, a recording, a bot) is seen by the rules
// only as "this control of this side is held in this pass".
#pragma once

// The controls (enum Control) are declared with the match state.
#include "match/state.h"

// The key of each control, by side (Red 0, Green 1); the game's own keys
// unless the players chose others.
extern int control_keys[2][CONTROL_COUNT];
// The game's own keys, the same table before anything is chosen.
extern const int default_keys[2][CONTROL_COUNT];
// The pad of each side: 0 none, N the pad in slot N-1 (sys/pads.h).
extern int control_pads[2];
// 1 when a side's pad rumbles as its ship is hit.
extern int control_rumble[2];
// What is held in this pass, by side, is controls_held in the match state
// (match/state.h); written by Read_controls only.

// The settings' names of the sides and the controls ("red", "thrust") and
// what the players are told ("Red", "thrust").
extern const char *const side_names[2];
extern const char *const control_names[CONTROL_COUNT];
extern const char *const control_labels[CONTROL_COUNT];

// Takes the keys, pads and rumble from the settings. A ship control on one of
// the game's hotkeys (Escape, P, F1-F6) is refused with a warning and keeps
// its own key; two controls on one key are warned of and both keep it.
void Controls_from_settings();
// True for the keys that stay the game's own whatever the settings say.
bool Hotkey(int code);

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
