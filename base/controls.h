// controls.h -- the keys, pads and rumble chosen for each ship control, and
// the controls' names: the settings' values the match, the overlays and the
// key setup read. The shell takes them from the settings file.
#pragma once

#include "base/state.h" // enum Control

// The key of each control, by side (Red 0, Green 1); the game's own keys
// unless the players chose others.
extern int control_keys[2][CONTROL_COUNT];
// The game's own keys, the same table before anything is chosen.
extern const int default_keys[2][CONTROL_COUNT];
// The pad of each side: 0 none, N the pad in slot N-1 (sys/pads.h).
extern int control_pads[2];
// 1 when a side's pad rumbles as its ship is hit.
extern int control_rumble[2];

// The settings' names of the sides and the controls ("red", "thrust") and
// what the players are told ("Red", "thrust").
extern const char *const side_names[2];
extern const char *const control_names[CONTROL_COUNT];
extern const char *const control_labels[CONTROL_COUNT];

// True for the keys that stay the game's own whatever the settings say
// (Escape, P, F1-F6).
bool Hotkey(int code);
