// synth.cpp -- oscillators, noise, two-pole filters, levels and voice shaping.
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

} // namespace

Wave Silence(float seconds) { return Wave(size_t(seconds * RATE), 0.f); }

float RmsDb(const Wave &w)
{
    double sum = 0;
    for (float v : w)
        sum += double(v) * v;
    return w.empty() ? -200.f : float(10 * std::log10(sum / double(w.size()) + 1e-20));
}

void Level(Wave &w, float rms_db, float ceiling)
{
    // Scaling and limiting take turns until the level holds; each round the
    // limiter takes off less, as the loud parts are already flattened.
    const float knee = ceiling * 0.6f, room = ceiling - knee;
    for (int round = 0; round < 8; round++) {
        float gain = std::pow(10.f, (rms_db - RmsDb(w)) / 20);
        for (float &v : w) {
            float a = std::fabs(v * gain);
            if (a > knee)
                a = knee + room * std::tanh((a - knee) / room);
            v = std::copysign(a, v);
        }
    }
    size_t fade = std::min(w.size(), size_t(RATE / 200));
    for (size_t i = 0; i < fade; i++)
        w[w.size() - 1 - i] *= float(i) / float(fade);
}

Wave Resample(const Wave &w, const Curve &rate)
{
    Wave out;
    double pos = 0;
    while (pos + 1 < double(w.size())) {
        size_t i = size_t(pos);
        float f = float(pos - double(i));
        out.push_back(w[i] + (w[i + 1] - w[i]) * f);
        pos += rate(float(out.size()) / RATE);
    }
    return out;
}

void Drive(Wave &w, float drive)
{
    float m = 0;
    for (float v : w)
        m = std::max(m, std::fabs(v));
    if (m == 0)
        return;
    for (float &v : w)
        v = std::tanh(drive * v / m) / std::tanh(drive);
}

void Brighten(Wave &w, float amount)
{
    float last = 0;
    for (float &v : w) {
        float d = v - last;
        last = v;
        v += amount * d * 4;
    }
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
