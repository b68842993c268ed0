// sound.cpp -- starting the game's sounds: the mixer fed to SDL's sound device.
#include "sys/sound.h"

#include <SDL.h>
#include <alsa/asoundlib.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include "sys/mixer.h"

void (*Sys_sound_hook)(SAMPLE *, int, int, int) = nullptr;

namespace {

constexpr int RATE = 44100; // what the library's mixer played at
constexpr int FRAMES = 512; // each fill of the device: 11.6 ms at 44100

std::unique_ptr<Mixer> mixer;
SDL_AudioDeviceID device = 0;
int device_rate = 0, device_frames = 0;
// SDL's sound stays up after a failed open: shutting it waits up to 0.1 s
// for SDL's thread that watches ALSA's devices, which the start of the game
// should not. It goes with Sys_Sound_close or SDL_Quit at the end.
bool sdl_up = false;

// ALSA writes each step of a failed open on stderr; none of it goes there
// while SDL's sound is up.
// Of the opening of the device itself the first (what was missing
// underneath) and the last (the device that could not be opened) are kept:
// SDL's listing of the devices, before and beside it, complains of other things.
char alsa_first[128], alsa_last[128];
std::atomic<std::thread::id> opener; // the thread opening the device, while it does

void alsa_complaint(const char *, int, const char *, int, const char *format, ...)
{
    if (std::this_thread::get_id() != opener)
        return;
    va_list args;
    va_start(args, format);
    vsnprintf(alsa_first[0] ? alsa_last : alsa_first, sizeof alsa_first, format, args);
    va_end(args);
}

// The device starts paused and is let go only once the mixer is there.
void fill(void *, Uint8 *stream, int bytes)
{
    mixer->render(reinterpret_cast<int16_t *>(stream), bytes / 4);
}

// The device, or 0 with the reason in why.
SDL_AudioDeviceID open_device(bool alsa_only, int *rate, int *frames, char *why, size_t size)
{
    // The library and the game handle the signals; SDL is here for the device alone.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The name the desktop's volume control shows.
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Vennaroikka");
    if (alsa_only) {
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "alsa");
        // SDL's ALSA driver opens the device AUDIODEV names; one set outside the game wins.
        const char *name = get_config_string("sound", "alsa_device", nullptr);
        if (name && *name)
            setenv("AUDIODEV", name, 0);
    }
    alsa_first[0] = alsa_last[0] = 0;
    snd_lib_error_set_handler(alsa_complaint);
    SDL_AudioDeviceID id = 0;
    sdl_up = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (sdl_up) {
        SDL_AudioSpec want{}, have{};
        want.freq = RATE;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = FRAMES;
        want.callback = fill;
        // Mixed at the device's own rate, so SDL has nothing to convert.
        opener = std::this_thread::get_id();
        id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        opener = std::thread::id();
        if (id) {
            *rate = have.freq;
            *frames = have.samples;
        }
    } else {
        snd_lib_error_set_handler(nullptr);
    }
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    // ALSA's own words name what was missing better than SDL's summary of them.
    if (id == 0 && alsa_last[0] && strcmp(alsa_first, alsa_last) != 0)
        snprintf(why, size, "ALSA: %s; %s", alsa_first, alsa_last);
    else if (id == 0 && alsa_first[0])
        snprintf(why, size, "ALSA: %s", alsa_first);
    else if (id == 0)
        snprintf(why, size, "%s", SDL_GetError());
    return id;
}

} // namespace

void Sys_PlaySample(SAMPLE *spl, int vol, int pan, int freq)
{
    if (Sys_sound_hook) {
        Sys_sound_hook(spl, vol, pan, freq);
        return;
    }
    if (spl && device)
        mixer->play(spl, vol, pan, freq);
}

int Sys_Sound_open()
{
    Sys_Sound_close();
    const int card = get_config_id("sound", "digi_card", DIGI_AUTODETECT);
    if (card == DIGI_NONE)
        return 0;
    const bool alsa_only = card == DIGI_ALSA;
    int rate = RATE, frames = FRAMES;
    char why[ALLEGRO_ERROR_SIZE];
    const SDL_AudioDeviceID id = open_device(alsa_only, &rate, &frames, why, sizeof why);
    if (id == 0) {
        if (alsa_only) {
            snprintf(allegro_error, ALLEGRO_ERROR_SIZE, "%s", why);
            return 1;
        }
        fprintf(stderr, "vennaroikka: no sound card to play on (%s): the game plays without sound\n", why);
        return 0;
    }
    const int voices = get_config_int("sound", "digi_voices", 0);
    mixer = std::make_unique<Mixer>(rate, voices > 0 ? voices : Mixer::DEFAULT_VOICES);
    const int volume = get_config_int("sound", "digi_volume", -1);
    if (volume >= 0)
        mixer->set_volume(volume);
    mixer->set_flip_pan(get_config_int("sound", "flip_pan", 0) != 0);
    device = id;
    device_rate = rate;
    device_frames = frames;
    SDL_PauseAudioDevice(device, 0);
    return 0;
}

void Sys_Sound_close()
{
    if (device)
        SDL_CloseAudioDevice(device);
    if (sdl_up) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        snd_lib_error_set_handler(nullptr);
    }
    sdl_up = false;
    device = 0;
    device_rate = device_frames = 0;
    mixer.reset();
}

bool Sys_Sound_playing()
{
    return device != 0;
}
int Sys_Sound_rate()
{
    return device_rate;
}
int Sys_Sound_frames()
{
    return device_frames;
}
