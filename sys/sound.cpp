// sound.cpp -- starting the game's sounds.
#include "sys/sound.h"

void (*Sys_sound_hook)(SAMPLE *, int, int, int) = nullptr;

void Sys_PlaySample(SAMPLE *spl, int vol, int pan, int freq)
{
    if (Sys_sound_hook) {
        Sys_sound_hook(spl, vol, pan, freq);
        return;
    }
    if (spl)
        play_sample(spl, vol, pan, freq, 0);
}
