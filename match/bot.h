// bot.h -- the computer-driven Green ship: a random walker that never fires.
#pragma once

#include "match/state.h"

// BootMoveTime, BMT, BootLiikkumis: its walk's timer, period and mode (match/state.h).

void Kun_Bootti_Pelaa(); // the bot's move; called by the bot loop
