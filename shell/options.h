// options.h -- the option flags of the whole game.
#pragma once

extern int tormays;  // ship-to-ship collision: 2 on, 0 off
extern int info_box; // info box: 1 on
extern int kello;    // clock: 1 on
extern int tiedot;   // status line: 1 on
