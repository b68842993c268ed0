// sound.h -- every sound of the game is started here.
#pragma once
#include <allegro.h>

void Sys_PlaySample(SAMPLE *spl, int vol, int pan, int freq); // never looped

// Stand-in for tests; null in the game.
extern void (*Sys_sound_hook)(SAMPLE *spl, int vol, int pan, int freq);

// The sound device through SDL (PulseAudio, PipeWire, ALSA, whichever the
// desktop has), mixed by the game's own mixer. The library's settings file
// still counts under [sound]: digi_card = 0 for no sound, digi_card = ALSA
// for ALSA only (alsa_device naming the device), digi_volume, flip_pan and
// digi_voices. Returns 0 when it plays, or when no device could be opened
// and digi_card does not ask for one: then one line on stderr says why and
// the game plays silent. With digi_card = ALSA and no ALSA device, 1, with
// the reason in allegro_error.
int Sys_Sound_open();
void Sys_Sound_close();   // closes the device and SDL's sound; the next open starts afresh
bool Sys_Sound_playing(); // whether a device plays the game's sounds
// The open device's frames a second and frames each fill (its latency); 0 without one.
int Sys_Sound_rate();
int Sys_Sound_frames();
