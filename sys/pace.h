// pace.h -- the game's clock: the 100 Hz pace of every frame, fixed pauses and
// key waits. Every wait of the game goes through here, so the game keeps a
// steady 100 passes per second and tests can stand in.
#pragma once

void Sys_Rest(unsigned ms); // a fixed pause of the game
void Sys_Pace_start();      // starts the 100 Hz tick; once, after the library is up
void Sys_Pace_wait();       // waits for the next tick, then reads the keys and the
                            // mouse; a late frame is not made up; a signal or the
                            // close button that ends the game is acted on here
void Sys_Wait_key();        // waits for one key press and consumes it

// Stand-ins for tests; null in the game.
extern void (*Sys_rest_hook)(unsigned ms);
extern void (*Sys_wait_hook)(); // called in place of each wait for a tick
