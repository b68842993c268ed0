// sound.cpp -- starting the game's sounds.
#include "sys/sound.h"

#include <alsa/asoundlib.h>

#include <cstdarg>
#include <cstdio>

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

namespace {

char alsa_reason[256]; // the first thing ALSA complained of

// ALSA writes each step of a failed open on stderr; only the first is kept.
void alsa_complaint(const char *, int, const char *, int, const char *format, ...)
{
    if (alsa_reason[0])
        return;
    va_list args;
    va_start(args, format);
    vsnprintf(alsa_reason, sizeof alsa_reason, format, args);
    va_end(args);
}

} // namespace

int Sys_Sound_open()
{
    alsa_reason[0] = 0;
    snd_lib_error_set_handler(alsa_complaint);
    if (install_sound(DIGI_AUTODETECT, MIDI_NONE, "sound01.dat") != 0) {
        if (alsa_reason[0])
            fprintf(stderr, "vennaroikka: ALSA: %s\n", alsa_reason);
        return 1;
    }
    if (digi_driver && digi_driver->id == DIGI_NONE && alsa_reason[0])
        fprintf(stderr, "vennaroikka: no sound card to play on (ALSA: %s): the game plays without sound\n",
                alsa_reason);
    return 0;
}
