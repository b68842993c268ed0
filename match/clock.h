// clock.h -- the on-screen clock: 100 passes to the displayed second.
#pragma once

#include "match/state.h"

// minute, seconds, minisecond: in the match state (match/state.h).

void Timing(); // one pass; called by both frame loops
