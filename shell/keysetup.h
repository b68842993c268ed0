// keysetup.h -- the key setup screen of --setup-keys.
#pragma once

// Asks for each of the twelve ship controls in turn, then shows the check
// page: every control as a key cap, lit while held, and each pad's buttons.
// Enter saves the keys into the settings file and ends, Escape ends without
// saving. Needs the screen and the keyboard (Init). The exit status: 0, or 1
// when the last try to save failed.
int Setup_keys();
