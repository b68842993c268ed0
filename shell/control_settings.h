// control_settings.h -- the keys, pads and rumble of the ship controls taken
// from the settings.
#pragma once

// Takes the keys, pads and rumble from the settings. A ship control on one of
// the game's hotkeys (Escape, P, F1-F6) is refused with a warning and keeps
// its own key; two controls on one key are warned of and both keep it.
void Controls_from_settings();
