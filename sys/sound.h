// sound.h -- every sound of the game is started here.
#pragma once
#include <allegro.h>

void Sys_PlaySample(SAMPLE *spl, int vol, int pan, int freq); // never looped

// Stand-in for tests; null in the game.
extern void (*Sys_sound_hook)(SAMPLE *spl, int vol, int pan, int freq);

// Sound as the library's settings say, with ALSA's own complaints kept back:
// 0 when it plays, or when the library chose to play silent (then one line
// on stderr says why, if ALSA could not be opened); else the library's error.
int Sys_Sound_open();
