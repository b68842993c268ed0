// online.h -- an online match from the command line: hosting or joining,
// each player's setup, the match over the network and its result.
#pragma once

// --host or --join: the whole online match, then back to the caller (the
// menu). Every way it cannot go on is told on the screen and the console.
void Online_game();
