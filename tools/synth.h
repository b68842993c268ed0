// synth.h -- the small synthesiser behind the sounds of the game: noise,
// oscillators, filters, envelopes, levels, and the shaping of the voices.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "tools/random.h"

using Wave = std::vector<float>;
using Curve = std::function<float(float t)>; // a value over time in seconds

Wave Silence(float seconds);

// Brings the wave to rms_db dBFS of RMS level, a soft limiter keeping every
// peak below ceiling, and fades the last few milliseconds so it ends without a click.
void Level(Wave &w, float rms_db, float ceiling);
float RmsDb(const Wave &w);

// Changes the pitch by ratio(t) (2 = an octave up) and the length by length
// (0.5 = twice as fast), keeping the voice's own colour, its formants, as
// they are; t is the time in the result.
Wave Repitch(const Wave &w, const Curve &ratio, float length);
// Soft saturation: drive 1 is gentle, 8 a snarl.
void Drive(Wave &w, float drive);

// Resonant filters with a time-varying centre, run in place.
void LowPass(Wave &w, const Curve &cutoff);
void BandPass(Wave &w, const Curve &centre, float q);
// Fixed filters that change the colour of a sound: a high pass, and a bell
// that lifts (or cuts) gain_db round its centre.
void HighPass(Wave &w, float cutoff);
void Peak(Wave &w, float centre, float q, float gain_db);

// Phase-accumulating oscillators with a pitch curve in Hz.
enum class Osc { Sine, Saw, Square, Triangle };
Wave Tone(float seconds, Osc kind, const Curve &hz);
Wave Noise(float seconds, Random &rnd);
void Envelope(Wave &w, const Curve &gain);
void AddInto(Wave &to, const Wave &from, float gain, float at_seconds = 0);

// Attack-decay shape: rises in a seconds, then decays exponentially with time constant d.
Curve AD(float a, float d);
Curve Glide(float from, float to, float seconds); // exponential glide, then holds
