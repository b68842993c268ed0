// state.h -- the rules of the shot slots, over the match state (base/state.h);
// with it, what the match's files read of base: the loaded data and the
// players' selections.
#pragma once

#include "base/resources.h"
#include "base/selections.h"
#include "base/state.h"

// Every shot slot of both sides free and parked at (-20, -20), the fired
// counts 0; at the start of every match.
void Clear_slots();