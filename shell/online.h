// online.h -- an online match from the command line: hosting or joining,
// each player's setup, the match over the network and its result.
#pragma once

#include <cstdint>

// --host or --join: the whole online match, then back to the caller (the
// menu). Every way it cannot go on is told on the screen and the console.
void Online_game();

// Called with both sides' controls of every pass known for sure, in order
// (pass 0 first): the online match's recording. Unset until the replays'
// recorder takes it.
extern void (*Online_record_hook)(uint32_t pass, uint16_t red, uint16_t green);
