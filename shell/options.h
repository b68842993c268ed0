// options.h -- the option flags of the whole game. They are read by the
// match's passes, so they live in the match state (base/state.h): tormays
// (ship-to-ship collision: 2 on, 0 off), info_box, kello (clock) and tiedot
// (status line), each 1 on.
#pragma once

#include "base/state.h"
