// platform.h -- the game's few contacts with time and sound: every sound, every
// fixed pause and every wait for the next frame go through here, so the game
// keeps a steady 100 passes per second and tests can watch or stand in.
#pragma once
#include <allegro.h>

void PlaySample(SAMPLE *spl, int vol, int pan, int freq); // never looped
void Rest(unsigned ms);  // a fixed pause of the game
void Pace_start();       // starts the 100 Hz tick; once, after the library is up
void Pace_wait();        // waits for the next tick; a late frame is not made up
void Wait_key();         // waits for one key press and consumes it

// Puts a whole 800 x 600 frame on the screen. Only the rows that differ from
// the frame shown last are sent: what the screen shows is the same, and the
// display's colour conversion is spared the rows that did not change.
void Show(BITMAP *frame);
// Something else (a dialog, a picture) drew on the screen: the next Show sends all.
void Screen_changed();

// Stand-ins for tests; null in the game.
extern void (*sound_hook)(SAMPLE *spl, int vol, int pan, int freq);
extern void (*rest_hook)(unsigned ms);
extern void (*wait_hook)(); // called in place of each wait for a tick
