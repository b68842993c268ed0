// sounds.cpp -- the effects bank (shots) and the voices bank (four
// characters, each shouting when hit by a missile, hit by a phaser, and when
// winning a round). All made from scratch by the synthesiser.
#include <cmath>

#include "tools/art.h"
#include "tools/output.h"
#include "tools/synth.h"

namespace {
constexpr float PEAK = 0.89f; // loudest point of every sound, safely below clipping
constexpr float PI = 3.14159265f;

void Put(const char *file, const char *name, Wave w)
{
    Finish(w, PEAK);
    AddSample(file, name, w);
}

// A shot bursting on a wall: a crack of noise over a falling thump.
Wave ShotEnd()
{
    Random rnd(11);
    Wave w = Noise(0.22f, rnd);
    LowPass(w, [](float t) { return 5000 * std::exp(-t / 0.04f) + 300; });
    Envelope(w, AD(0.002f, 0.045f));
    Wave thump = Tone(0.22f, Osc::Sine, Glide(180, 55, 0.12f));
    Envelope(thump, AD(0.003f, 0.06f));
    AddInto(w, thump, 0.9f);
    return w;
}

// Missile launch: a hiss that rises as the motor catches, over a low roar.
Wave Launch()
{
    Random rnd(12);
    Wave w = Noise(0.55f, rnd);
    BandPass(w, [](float t) { return 500 + 3200 * std::min(1.f, t / 0.3f); }, 1.2f);
    Envelope(w, [](float t) { return (t < 0.03f ? t / 0.03f : 1.f) * std::exp(-t / 0.22f) * 2.5f; });
    Wave roar = Tone(0.55f, Osc::Saw, Glide(60, 90, 0.4f));
    LowPass(roar, [](float) { return 400.f; });
    Envelope(roar, AD(0.01f, 0.18f));
    AddInto(w, roar, 0.6f);
    return w;
}

// A shimmer that climbs: a cloak folding round a ship.
Wave Shimmer()
{
    Wave w = Tone(0.35f, Osc::Triangle, [](float t) { return 600 + 1800 * t / 0.35f + 60 * std::sin(2 * PI * 25 * t); });
    Wave w2 = Tone(0.35f, Osc::Sine, [](float t) { return 905 + 2700 * t / 0.35f; });
    AddInto(w, w2, 0.5f);
    Envelope(w, [](float t) { return std::sin(PI * t / 0.35f) * (0.6f + 0.4f * std::sin(2 * PI * 18 * t)); });
    return w;
}

// A short blip.
Wave Blip()
{
    Wave w = Tone(0.09f, Osc::Square, [](float t) { return t < 0.04f ? 880.f : 1320.f; });
    LowPass(w, [](float) { return 3000.f; });
    Envelope(w, AD(0.002f, 0.04f));
    return w;
}

// The phaser: a bright zap falling fast in pitch.
Wave Phaser()
{
    Wave w = Tone(0.2f, Osc::Square, Glide(2400, 240, 0.17f));
    Wave w2 = Tone(0.2f, Osc::Saw, Glide(2460, 250, 0.17f));
    AddInto(w, w2, 0.7f);
    LowPass(w, [](float t) { return 7000 * std::exp(-t / 0.08f) + 600; });
    Envelope(w, AD(0.002f, 0.07f));
    return w;
}

Curve Pitch(float a, float b, float seconds) { return Glide(a, b, seconds); }

// Adds a second, laughing or cheering syllable after the first.
Wave Two(const Wave &a, const Wave &b, float gap)
{
    Wave w = a;
    AddInto(w, b, 1.f, float(a.size()) / RATE + gap);
    return w;
}

void Mad(Random &rnd)
{
    Shout hit{0.5f, Pitch(120, 70, 0.45f), "arr", 0.85f, 0.042f, 0.6f, AD(0.02f, 0.25f)};
    Put("sound02.dat", "mad_missile", Say(hit, rnd));
    Shout zap{0.32f, Pitch(140, 90, 0.3f), "ru", 0.85f, 0.035f, 0.5f, AD(0.01f, 0.14f)};
    Put("sound02.dat", "mad_phaser", Say(zap, rnd));
    Shout har{0.26f, Pitch(105, 85, 0.25f), "aa", 0.8f, 0.0525f, 0.45f, AD(0.015f, 0.12f)};
    Wave w = Two(Say(har, rnd), Say(har, rnd), 0.05f);
    Shout last{0.34f, Pitch(95, 70, 0.3f), "ar", 0.8f, 0.0525f, 0.55f, AD(0.015f, 0.15f)};
    Put("sound02.dat", "mad_win", Two(w, Say(last, rnd), 0.04f));
}

void Happy(Random &rnd)
{
    Shout hit{0.38f, Pitch(330, 200, 0.35f), "ou", 1.1f, 0.014f, 0, AD(0.015f, 0.18f)};
    Put("sound02.dat", "happy_missile", Say(hit, rnd));
    Shout zap{0.24f, Pitch(420, 300, 0.2f), "ei", 1.12f, 0.014f, 0, AD(0.008f, 0.1f)};
    Put("sound02.dat", "happy_phaser", Say(zap, rnd));
    Shout yay{0.28f, Pitch(280, 360, 0.2f), "iea", 1.1f, 0.0105f, 0, AD(0.015f, 0.16f)};
    Shout hey{0.42f, Pitch(360, 520, 0.3f), "yei", 1.12f, 0.0105f, 0, AD(0.02f, 0.22f)};
    Put("sound02.dat", "happy_win", Two(Say(yay, rnd), Say(hey, rnd), 0.06f));
}

void Odd(Random &rnd)
{
    auto warble = [](float base, float depth, float rate) {
        return [=](float t) { return base * (1 + depth * std::sin(2 * PI * rate * t + 4 * t)); };
    };
    Shout hit{0.55f, warble(170, 0.25f, 9), "iuoa", 1.0f, 0.021f, 0.2f, AD(0.03f, 0.3f)};
    Wave w = Say(hit, rnd);
    Wave ring = Tone(0.55f, Osc::Sine, [](float t) { return 330 + 200 * t; });
    for (size_t i = 0; i < w.size() && i < ring.size(); i++)
        w[i] = w[i] * (0.45f + 0.55f * ring[i]);
    Put("sound02.dat", "odd_missile", w);
    Shout zap{0.36f, warble(240, 0.35f, 14), "ueiu", 1.05f, 0.0175f, 0, AD(0.01f, 0.2f)};
    Wave z = Say(zap, rnd);
    Wave ring2 = Tone(0.36f, Osc::Sine, [](float) { return 470.f; });
    for (size_t i = 0; i < z.size() && i < ring2.size(); i++)
        z[i] = z[i] * (0.3f + 0.7f * ring2[i]);
    Put("sound02.dat", "odd_phaser", z);
    Shout woo{0.8f, [](float t) { return 180 * std::pow(2.f, 0.9f * std::sin(2 * PI * 1.6f * t)) * (1 + 0.08f * std::sin(2 * PI * 11 * t)); }, "uoiuoi", 1.0f, 0.015f, 0.1f,
              [](float t) { return std::min(1.f, t / 0.05f) * std::min(1.f, (0.8f - t) / 0.2f); }};
    Put("sound02.dat", "odd_win", Say(woo, rnd));
}

void Kid(Random &rnd)
{
    Shout hit{0.34f, Pitch(560, 380, 0.3f), "ao", 1.3f, 0.0175f, 0, AD(0.01f, 0.16f)};
    Put("sound02.dat", "kid_missile", Say(hit, rnd));
    Shout eep{0.2f, Pitch(700, 820, 0.1f), "ii", 1.35f, 0.014f, 0, AD(0.005f, 0.09f)};
    Put("sound02.dat", "kid_phaser", Say(eep, rnd));
    Shout yip{0.16f, Pitch(520, 600, 0.1f), "ii", 1.3f, 0.014f, 0, AD(0.008f, 0.08f)};
    Shout pee{0.4f, Pitch(640, 900, 0.25f), "ie", 1.35f, 0.014f, 0, AD(0.015f, 0.2f)};
    Put("sound02.dat", "kid_win", Two(Say(yip, rnd), Say(pee, rnd), 0.05f));
}
} // namespace

void MakeEffects()
{
    Put("sound01.dat", "shot_end", ShotEnd());
    Put("sound01.dat", "launch", Launch());
    Put("sound01.dat", "shimmer", Shimmer());
    Put("sound01.dat", "blip", Blip());
    Put("sound01.dat", "phaser", Phaser());
}

void MakeVoices()
{
    Random rnd(21);
    Mad(rnd);
    Happy(rnd);
    Odd(rnd);
    Kid(rnd);
}
