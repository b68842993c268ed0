// synth.cpp -- oscillators, noise, two-pole filters and the formant voice.
#include "tools/synth.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/output.h"

namespace {
constexpr float PI = 3.14159265358979f;

struct Biquad {
    float b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    void LowPass(float f, float q)
    {
        float w = 2 * PI * std::clamp(f, 20.f, RATE * 0.45f) / RATE, al = std::sin(w) / (2 * q), c = std::cos(w);
        float a0 = 1 + al;
        b0 = (1 - c) / 2 / a0;
        b1 = (1 - c) / a0;
        b2 = b0;
        a1 = -2 * c / a0;
        a2 = (1 - al) / a0;
    }
    void BandPass(float f, float q)
    {
        float w = 2 * PI * std::clamp(f, 20.f, RATE * 0.45f) / RATE, al = std::sin(w) / (2 * q), c = std::cos(w);
        float a0 = 1 + al;
        b0 = al / a0;
        b1 = 0;
        b2 = -al / a0;
        a1 = -2 * c / a0;
        a2 = (1 - al) / a0;
    }
    float Run(float x)
    {
        float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

struct Formants {
    float f1, f2, f3;
};

Formants VowelOf(char v)
{
    switch (v) {
    case 'a': return {760, 1150, 2500};
    case 'o': return {560, 860, 2450};
    case 'u': return {330, 850, 2250};
    case 'e': return {520, 1850, 2500};
    case 'i': return {290, 2300, 3000};
    case 'y': return {420, 1600, 2300}; // as in "yeah"
    case 'r': return {450, 1250, 1650}; // a growled r
    default: return {600, 1200, 2500};
    }
}
} // namespace

Wave Silence(float seconds) { return Wave(size_t(seconds * RATE), 0.f); }

void Finish(Wave &w, float peak)
{
    float m = 0;
    for (float v : w)
        m = std::max(m, std::fabs(v));
    if (m > 0)
        for (float &v : w)
            v *= peak / m;
    size_t fade = std::min(w.size(), size_t(RATE / 200));
    for (size_t i = 0; i < fade; i++)
        w[w.size() - 1 - i] *= float(i) / float(fade);
}

void LowPass(Wave &w, const Curve &cutoff)
{
    Biquad f;
    for (size_t i = 0; i < w.size(); i++) {
        if (i % 32 == 0)
            f.LowPass(cutoff(float(i) / RATE), 0.8f);
        w[i] = f.Run(w[i]);
    }
}

void BandPass(Wave &w, const Curve &centre, float q)
{
    Biquad f;
    for (size_t i = 0; i < w.size(); i++) {
        if (i % 32 == 0)
            f.BandPass(centre(float(i) / RATE), q);
        w[i] = f.Run(w[i]);
    }
}

Wave Tone(float seconds, Osc kind, const Curve &hz)
{
    Wave w = Silence(seconds);
    double ph = 0;
    for (size_t i = 0; i < w.size(); i++) {
        float t = float(i) / RATE;
        ph += hz(t) / RATE;
        ph -= std::floor(ph);
        float p = float(ph);
        switch (kind) {
        case Osc::Sine: w[i] = std::sin(2 * PI * p); break;
        case Osc::Saw: w[i] = 2 * p - 1; break;
        case Osc::Square: w[i] = p < 0.5f ? 1.f : -1.f; break;
        case Osc::Triangle: w[i] = 4 * std::fabs(p - 0.5f) - 1; break;
        }
    }
    return w;
}

Wave Noise(float seconds, Random &rnd)
{
    Wave w = Silence(seconds);
    for (float &v : w)
        v = rnd.Range(-1.f, 1.f);
    return w;
}

void Envelope(Wave &w, const Curve &gain)
{
    for (size_t i = 0; i < w.size(); i++)
        w[i] *= gain(float(i) / RATE);
}

void AddInto(Wave &to, const Wave &from, float gain, float at)
{
    size_t off = size_t(at * RATE);
    if (to.size() < off + from.size())
        to.resize(off + from.size(), 0.f);
    for (size_t i = 0; i < from.size(); i++)
        to[off + i] += from[i] * gain;
}

Curve AD(float a, float d)
{
    return [=](float t) { return t < a ? t / a : std::exp(-(t - a) / d); };
}

Curve Glide(float from, float to, float seconds)
{
    return [=](float t) { return t >= seconds ? to : from * std::pow(to / from, t / seconds); };
}

Wave Say(const Shout &s, Random &rnd)
{
    Wave w = Silence(s.seconds);
    // The buzz of the vocal folds: a Rosenberg pulse, opening slowly and
    // snapping shut, which is what gives a voice its bright overtones.
    double ph = 0;
    float jitter = 0;
    for (size_t i = 0; i < w.size(); i++) {
        float t = float(i) / RATE;
        if (i % 200 == 0)
            jitter = rnd.Range(-1.f, 1.f) * 0.012f;
        ph += s.f0(t) * (1 + jitter) / RATE;
        ph -= std::floor(ph);
        float p = float(ph);
        constexpr float OPEN = 0.42f, CLOSE = 0.18f;
        float pulse = p < OPEN ? 0.5f * (1 - std::cos(PI * p / OPEN)) : p < OPEN + CLOSE ? std::cos(PI * (p - OPEN) / (2 * CLOSE)) : 0.f;
        float v = pulse + s.breath * rnd.Range(-1.f, 1.f) * (0.3f + pulse);
        if (s.growl > 0)
            v *= 1 - s.growl * (0.5f + 0.5f * std::sin(2 * PI * 31 * t + 3 * std::sin(2 * PI * 7 * t)));
        w[i] = v;
    }
    // the mouth: three resonances moving through the vowels
    size_t n = s.vowels.size();
    auto at = [&](float t) {
        float pos = n > 1 ? std::clamp(t / s.seconds, 0.f, 1.f) * float(n - 1) : 0.f;
        size_t k = std::min(size_t(pos), n - 1);
        size_t k2 = std::min(k + 1, n - 1);
        float f = pos - float(k);
        f = f * f * (3 - 2 * f);
        Formants a = VowelOf(s.vowels[k]), b = VowelOf(s.vowels[k2]);
        return Formants{(a.f1 + (b.f1 - a.f1) * f) * s.shift, (a.f2 + (b.f2 - a.f2) * f) * s.shift, (a.f3 + (b.f3 - a.f3) * f) * s.shift};
    };
    Wave out = Silence(s.seconds);
    Biquad f1, f2, f3;
    float last = 0;
    for (size_t i = 0; i < w.size(); i++) {
        float t = float(i) / RATE;
        if (i % 32 == 0) {
            Formants F = at(t);
            f1.BandPass(F.f1, F.f1 / 90);
            f2.BandPass(F.f2, F.f2 / 110);
            f3.BandPass(F.f3, F.f3 / 150);
        }
        // the lips pass high sounds better than low ones
        float d = w[i] - last;
        last = w[i];
        out[i] = f1.Run(d) + 0.7f * f2.Run(d) + 0.35f * f3.Run(d);
    }
    Envelope(out, s.gain);
    return out;
}
