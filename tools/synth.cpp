// synth.cpp -- oscillators, noise, two-pole filters, levels and voice shaping.
#include "tools/synth.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/output.h"

namespace {
constexpr float PI = 3.14159265358979f;

// Keeps the last two inputs and outputs. The setters change only the coefficients, so a filter can
// be retuned in mid-wave without losing its history. Until one is called it puts out zeros.
struct Biquad {
    float b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    void LowPass(float f, float q)
    {
        // The clamp keeps the cutoff under half of RATE, the highest frequency the samples can
        // hold. q must not be zero.
        float w = 2 * PI * std::clamp(f, 20.f, RATE * 0.45f) / RATE, al = std::sin(w) / (2 * q),
              c = std::cos(w);
        float a0 = 1 + al;
        b0 = (1 - c) / 2 / a0;
        b1 = (1 - c) / a0;
        b2 = b0;
        a1 = -2 * c / a0;
        a2 = (1 - al) / a0;
    }
    void BandPass(float f, float q)
    {
        float w = 2 * PI * std::clamp(f, 20.f, RATE * 0.45f) / RATE, al = std::sin(w) / (2 * q),
              c = std::cos(w);
        float a0 = 1 + al;
        b0 = al / a0;
        b1 = 0;
        b2 = -al / a0;
        a1 = -2 * c / a0;
        a2 = (1 - al) / a0;
    }
    void HighPass(float f, float q)
    {
        float w = 2 * PI * std::clamp(f, 20.f, RATE * 0.45f) / RATE, al = std::sin(w) / (2 * q),
              c = std::cos(w);
        float a0 = 1 + al;
        b0 = (1 + c) / 2 / a0;
        b1 = -(1 + c) / a0;
        b2 = b0;
        a1 = -2 * c / a0;
        a2 = (1 - al) / a0;
    }
    // a bell of gain_db round f, as wide as q says
    void Peak(float f, float q, float gain_db)
    {
        float w = 2 * PI * std::clamp(f, 20.f, RATE * 0.45f) / RATE, al = std::sin(w) / (2 * q),
              c = std::cos(w);
        // a is the square root of the wanted gain because it acts twice at the centre, in the b
        // and in the a coefficients: 6 dB gives a = 1.41 and a gain of about 2. At 0 dB the wave
        // is unchanged.
        float a = std::pow(10.f, gain_db / 40), a0 = 1 + al / a;
        b0 = (1 + al * a) / a0;
        b1 = -2 * c / a0;
        b2 = (1 - al * a) / a0;
        a1 = b1;
        a2 = (1 - al / a) / a0;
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

// The voice's period in samples at the start of every hop, or 0 where it has
// none (a pause, a hiss): the lag of the strongest normalised autocorrelation
// over 30 ms, the first peak nearly as strong taken so that a multiple of the
// period cannot pass for it.
std::vector<int> Periods(const Wave &w, int hop)
{
    // At 22050 Hz the lags run from 27 to 400 samples, about 800 down to 55 Hz, and N is 661.
    constexpr int N = RATE * 3 / 100, MIN_LAG = RATE / 800, MAX_LAG = RATE / 55;
    double loudest = 0;
    std::vector<double> energy;
    for (size_t at = 0; at < w.size(); at += size_t(hop)) {
        double e = 0;
        for (size_t i = at; i < std::min(w.size(), at + N); i++)
            e += double(w[i]) * w[i];
        energy.push_back(e);
        loudest = std::max(loudest, e);
    }
    std::vector<int> period(energy.size(), 0);
    for (size_t f = 0; f < energy.size(); f++) {
        size_t at = f * size_t(hop);
        // Hops 30 dB under the loudest count as pauses. Those too near the end for the window plus
        // the longest lag stay 0 too.
        if (energy[f] < loudest * 1e-3 || at + N + MAX_LAG + 1 > w.size())
            continue;
        std::vector<double> r(MAX_LAG + 2, 0);
        // One lag more on each side gives the peak test below its neighbours at both limits.
        for (int lag = MIN_LAG - 1; lag <= MAX_LAG + 1; lag++) {
            double xy = 0, yy = 0;
            for (size_t i = at; i < at + N; i++) {
                xy += double(w[i]) * w[i + size_t(lag)];
                yy += double(w[i + size_t(lag)]) * w[i + size_t(lag)];
            }
            r[size_t(lag)] = xy / std::sqrt(energy[f] * yy + 1e-20);
        }
        double best = *std::max_element(r.begin() + MIN_LAG, r.begin() + MAX_LAG + 1);
        int lag = MIN_LAG;
        // A period of 100 also scores high at 200 and 300; the first local peak within 90% of the
        // best gives 100.
        while (lag < MAX_LAG && !(r[size_t(lag)] >= 0.9 * best && r[size_t(lag)] >= r[size_t(lag) - 1] &&
                                  r[size_t(lag)] >= r[size_t(lag) + 1]))
            lag++;
        if (best > 0.6)
            period[f] = lag;
    }
    return period;
}

} // namespace

Wave Silence(float seconds)
{
    return Wave(size_t(seconds * RATE), 0.f);
}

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
        // From -20 dB to a target of -14 the gain is 10^(6/20), about 2. A silent wave measures
        // -200 and stays silent, being multiplied.
        float gain = std::pow(10.f, (rms_db - RmsDb(w)) / 20);
        for (float &v : w) {
            float a = std::fabs(v * gain);
            // Samples up to the knee are only scaled. With ceiling 1 the knee is 0.6, and a scaled
            // 1.0 becomes 0.6 + 0.4 * tanh(1) = 0.90.
            if (a > knee)
                a = knee + room * std::tanh((a - knee) / room);
            v = std::copysign(a, v);
        }
    }
    size_t fade = std::min(w.size(), size_t(RATE / 200));
    for (size_t i = 0; i < fade; i++)
        w[w.size() - 1 - i] *= float(i) / float(fade);
}

Wave Repitch(const Wave &w, const Curve &ratio, float length)
{
    // Pitch-synchronous overlap-add: the wave is cut into grains two periods
    // long, one at every period, and laid down again a period / ratio apart,
    // so the period changes and the shape inside it (the formants) does not.
    // Where there is no pitch, grains of 10 ms keep their own spacing.
    constexpr int HOP = RATE / 100;
    std::vector<int> period = Periods(w, HOP);
    auto half_at = [&](size_t pos) {
        // Rounds to the nearest hop. With no periods, size() - 1 wraps round, but the empty test
        // below then keeps f from being used.
        size_t f = std::min(period.size() - 1, (pos + HOP / 2) / HOP);
        return period.empty() || period[f] == 0 ? std::pair(HOP, false) : std::pair(period[f], true);
    };
    std::vector<size_t> marks;
    std::vector<std::pair<int, bool>> halves;
    for (size_t at = 0; at < w.size();) {
        marks.push_back(at);
        halves.push_back(half_at(at));
        at += size_t(halves.back().first);
    }
    Wave out(size_t(float(w.size()) * length), 0.f);
    size_t k = 0;
    for (double ts = 0; ts < double(out.size()) && !marks.empty();) {
        double ta = ts / length;
        // k only moves forward, to the last mark at or before ta, then one further if that is
        // nearer. Stretching repeats grains; shortening skips some.
        while (k + 1 < marks.size() && double(marks[k + 1]) <= ta)
            k++;
        if (k + 1 < marks.size() && double(marks[k + 1]) - ta < ta - double(marks[k]))
            k++;
        auto [half, voiced] = halves[k];
        // A period of 200 with ratio 2 gives step 100 and gain 0.5. The ratio has to stay above
        // zero, or ts would not advance.
        double step = voiced ? half / double(ratio(float(ts) / RATE)) : half;
        // grains as long as two periods overlap more the closer they are laid
        float gain = float(step / half);
        for (int j = -half; j <= half; j++) {
            long from = long(marks[k]) + j, to = long(ts) + j;
            if (from < 0 || to < 0 || size_t(from) >= w.size() || size_t(to) >= out.size())
                continue;
            // Windows laid one half apart add up to 1, so an unchanged pitch keeps its loudness.
            float win = 0.5f + 0.5f * std::cos(PI * float(j) / float(half));
            out[size_t(to)] += w[size_t(from)] * win * gain;
        }
        ts += step;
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
    // Dividing by m makes the shape independent of the input level, and dividing by tanh(drive)
    // puts the peak at 1. At drive 1, half the peak comes out as 0.61.
    for (float &v : w)
        v = std::tanh(drive * v / m) / std::tanh(drive);
}

void LowPass(Wave &w, const Curve &cutoff)
{
    Biquad f;
    for (size_t i = 0; i < w.size(); i++) {
        // The curve is read every 32 samples, about 1.5 ms, which saves work; i = 0 sets the
        // filter before its first Run.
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

void HighPass(Wave &w, float cutoff)
{
    Biquad f;
    f.HighPass(cutoff, 0.7f);
    for (float &v : w)
        v = f.Run(v);
}

void Peak(Wave &w, float centre, float q, float gain_db)
{
    Biquad f;
    f.Peak(centre, q, gain_db);
    for (float &v : w)
        v = f.Run(v);
}

Wave Tone(float seconds, Osc kind, const Curve &hz)
{
    Wave w = Silence(seconds);
    double ph = 0;
    for (size_t i = 0; i < w.size(); i++) {
        float t = float(i) / RATE;
        // Adding up small steps instead of taking hz * t keeps the phase unbroken while the pitch
        // moves.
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
    // One draw per sample, so the length decides how far the caller's generator moves on.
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
    // at must not be negative, as it becomes an unsigned offset; 0.5 s is 11025. A gap past the
    // old end is filled with silence.
    size_t off = size_t(at * RATE);
    if (to.size() < off + from.size())
        to.resize(off + from.size(), 0.f);
    for (size_t i = 0; i < from.size(); i++)
        to[off + i] += from[i] * gain;
}

Curve AD(float a, float d)
{
    // Testing t < a first lets an attack of 0 start at 1 with no division. d seconds after the
    // peak the level is 0.37.
    return [=](float t) { return t < a ? t / a : std::exp(-(t - a) / d); };
}

Curve Glide(float from, float to, float seconds)
{
    // Equal times give equal ratios: a glide from 200 to 800 Hz passes 400 half way. from must not
    // be zero, and both need the same sign.
    return [=](float t) { return t >= seconds ? to : from * std::pow(to / from, t / seconds); };
}
