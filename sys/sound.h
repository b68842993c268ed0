// sound.h -- every sound of the game is started here.
#pragma once
#include <allegro.h>

void Sys_PlaySample(SAMPLE *spl, int vol, int pan, int freq); // never looped

// Stand-in for tests; null in the game.
extern void (*Sys_sound_hook)(SAMPLE *spl, int vol, int pan, int freq);
