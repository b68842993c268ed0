// synth.h -- the small synthesiser behind every sound of the game: noise,
// oscillators, filters, envelopes and a formant voice for the shouts.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "tools/random.h"

using Wave = std::vector<float>;
using Curve = std::function<float(float t)>; // a value over time in seconds

Wave Silence(float seconds);
// Scales the wave so that its loudest point is at peak (well below clipping)
// and fades the last few milliseconds so it ends without a click.
void Finish(Wave &w, float peak);

// Resonant filters with a time-varying centre, run in place.
void LowPass(Wave &w, const Curve &cutoff);
void BandPass(Wave &w, const Curve &centre, float q);

// Phase-accumulating oscillators with a pitch curve in Hz.
enum class Osc { Sine, Saw, Square, Triangle };
Wave Tone(float seconds, Osc kind, const Curve &hz);
Wave Noise(float seconds, Random &rnd);
void Envelope(Wave &w, const Curve &gain);
void AddInto(Wave &to, const Wave &from, float gain, float at_seconds = 0);

// Attack-decay shape: rises in a seconds, then decays exponentially with time constant d.
Curve AD(float a, float d);
Curve Glide(float from, float to, float seconds); // exponential glide, then holds

// A shouted vowel sound: a buzzing voice at pitch f0 through three formants.
// The vowel curve runs through the letters of vowels ("aou", "ei"...) over
// the length of the sound; shift scales every formant (a bigger or smaller head).
struct Shout {
    float seconds = 0.4f;
    Curve f0;
    std::string vowels = "a";
    float shift = 1.f;
    float breath = 0.05f; // noise mixed into the buzz
    float growl = 0.f;    // depth of a rough 30 Hz flutter
    Curve gain;
};
Wave Say(const Shout &s, Random &rnd);
