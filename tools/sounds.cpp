// sounds.cpp -- the effects bank (shots, made by the synthesiser) and the
// voices bank: four characters, spoken by espeak-ng and shaped by our own
// filters, each crying out when hit by a missile or a phaser and cheering a
// round won.
#include <cmath>
#include <string>

#include "tools/art.h"
#include "tools/output.h"
#include "tools/speech.h"
#include "tools/synth.h"

namespace {
constexpr float PI = 3.14159265f;
// Every sound at one RMS level, so none drowns another; the limiter keeps
// the peaks below -0.6 dBFS.
constexpr float LEVEL_DB = -15.f, CEILING = 0.93f;

void Put(const char *file, const std::string &name, Wave w)
{
    Level(w, LEVEL_DB, CEILING);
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
    BandPass(
        w, [](float t) { return 500 + 3200 * std::min(1.f, t / 0.3f); }, 1.2f);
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
    Wave w = Tone(0.35f, Osc::Triangle,
                  [](float t) { return 600 + 1800 * t / 0.35f + 60 * std::sin(2 * PI * 25 * t); });
    Wave w2 = Tone(0.35f, Osc::Sine, [](float t) { return 905 + 2700 * t / 0.35f; });
    AddInto(w, w2, 0.5f);
    Envelope(w, [](float t) { return std::sin(PI * t / 0.35f) * (0.6f + 0.4f * std::sin(2 * PI * 18 * t)); });
    return w;
}

// A ship bursting: a blast of noise that darkens as it dies away, over a
// deep rumble.
Wave Explosion()
{
    Random rnd(13);
    Wave w = Noise(0.9f, rnd);
    LowPass(w, [](float t) { return 4000 * std::exp(-t / 0.12f) + 250; });
    Envelope(w, [](float t) { return (t < 0.005f ? t / 0.005f : 1.f) * std::exp(-t / 0.25f); });
    Wave rumble = Tone(0.9f, Osc::Sine, Glide(90, 38, 0.6f));
    Envelope(rumble, AD(0.01f, 0.3f));
    AddInto(w, rumble, 0.7f);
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

// ---- voices: spoken by espeak-ng, then given a character ----

// A rough, fluttering growl over the words: the voice breaking.
void Growl(Wave &w, float depth, float hz)
{
    for (size_t i = 0; i < w.size(); i++) {
        float t = float(i) / RATE;
        w[i] *= 1 - depth * (0.5f + 0.5f * std::sin(2 * PI * hz * t + 2 * std::sin(2 * PI * 7 * t)));
    }
}

// Ring modulation: the voice times a tone, which gives it a metallic ring;
// dry keeps some of the plain voice so the words still come through.
void Ring(Wave &w, float hz, float dry)
{
    for (size_t i = 0; i < w.size(); i++)
        w[i] *= dry + (1 - dry) * std::sin(2 * PI * hz * float(i) / RATE);
}

// The voices are shaped by pitch and colour only: the pitch moved without
// moving the formants (Repitch), and fixed filters for the colour. Playing a
// voice faster or slower would shift its formants, and hard saturation, a
// deep growl or a cut-off low in its range would smear them, and the words
// with them.

// Low and rough: the deepest voice, a quarter lower still, with a little
// snarl and growl, dark and full in the chest.
Wave Mad(Wave w, float)
{
    w = Repitch(
        w, [](float) { return 0.75f; }, 1);
    Drive(w, 1.5f);
    Growl(w, 0.15f, 33);
    LowPass(w, [](float) { return 2700.f; });
    Peak(w, 250, 1, 4);
    return w;
}

// Warm and bright: a woman's voice a little lower, its middle lifted and its
// hiss softened.
Wave Happy(Wave w, float)
{
    w = Repitch(
        w, [](float) { return 0.75f; }, 1);
    Peak(w, 2000, 1.5f, 12);
    Peak(w, 5000, 0.7f, -6);
    return w;
}

// Strange: a man's voice raised half as high again, its pitch warbling up
// and down, a ring over everything and a nasal honk.
Wave Odd(Wave w, float)
{
    w = Repitch(
        w, [](float t) { return 1.5f * (1 + 0.12f * std::sin(2 * PI * 5.5f * t)); }, 1);
    Ring(w, 170, 0.6f);
    Peak(w, 1500, 2, 8);
    return w;
}

// A child: the highest voice, quick, shrieking higher still when hurt, thin
// in the chest and sharp at the top.
Wave Kid(Wave w, float lift)
{
    w = Repitch(
        w, [lift](float) { return lift; }, 0.9f);
    HighPass(w, 100);
    Peak(w, 5000, 1, 9);
    Peak(w, 250, 0.7f, -8);
    return w;
}

// The four characters in voice-list order: espeak-ng's voice and pitch for
// each, and what our filters make of it.
struct Character {
    const char *name, *voice;
    int pitch;
    Wave (*shape)(Wave, float lift);
};
const Character CHARACTERS[] = {
    {"mad", "en+m3", 10, Mad},
    {"happy", "en+f3", 80, Happy},
    {"odd", "en+m2", 45, Odd},
    {"kid", "en+f4", 99, Kid},
};

// Each character's lines: hit by a missile (a cry), hit by a phaser (a
// wince), round won; with the speed espeak-ng says each at, and how much
// higher than the character's own pitch the line is cried (the kid's hurt
// cries are shrieks; a higher win line would lose its words).
struct VoiceLine {
    const char *words;
    int speed;
    float lift = 1;
};
const VoiceLine LINES[4][3] = {
    {{"Aargh!", 150}, {"Ugh!", 170}, {"Har har!", 190}},
    {{"Whoa!", 190}, {"Ouch!", 210}, {"Yippee!", 190}},
    {{"Oof!", 170}, {"Eek!", 190}, {"Hoo hoo!", 180}},
    {{"Ow!", 190, 1.4f}, {"Eep!", 210, 1.4f}, {"Yay, I won!", 200}},
};
const char *const OCCASIONS[3] = {"missile", "phaser", "win"};

// Every line spoken into sound02.dat, shaped into its character or plain.
void SayLines(bool shaped)
{
    for (int c = 0; c < 4; c++)
        for (int k = 0; k < 3; k++) {
            const Character &ch = CHARACTERS[c];
            Wave w = Speak({LINES[c][k].words, ch.voice, ch.pitch, LINES[c][k].speed});
            Put("sound02.dat", std::string(ch.name) + "_" + OCCASIONS[k],
                shaped ? ch.shape(w, LINES[c][k].lift) : w);
        }
}
} // namespace

void MakeEffects()
{
    Put("sound01.dat", "shot_end", ShotEnd());
    Put("sound01.dat", "launch", Launch());
    Put("sound01.dat", "explosion", Explosion()); // not played by the game
    Put("sound01.dat", "shimmer", Shimmer());     // not played by the game
    Put("sound01.dat", "phaser", Phaser());
}

void MakeVoices()
{
    SayLines(true);
}

void MakePlainVoices()
{
    SayLines(false);
    std::string text;
    for (int c = 0; c < 4; c++)
        for (int k = 0; k < 3; k++)
            text += std::string(CHARACTERS[c].name) + " " + LINES[c][k].words + "\n";
    SaveDataText("lines.txt", text);
}
