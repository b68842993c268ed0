// mixer.h -- the game's sample mixer: voices with their own volume, pan and
// pitch mixed into signed 16-bit stereo, for the sound device's callback or
// for writing a match's sound without any device.
#pragma once
#include <allegro.h>

#include <cstdint>
#include <mutex>
#include <vector>

// Levels as the library's own mixer gives them: for each side the voice's
// volume times the master volume times the pan's share of that side (255 -
// pan on the left, pan on the right, all out of 255), capped at the sample's
// own level; so a centred voice plays at half level on each side, one at
// pan 0 at full level on the left only, and a volume of 500 centred comes
// close to full level. The voices are added and the sum is held to 16 bits.
class Mixer {
public:
    static constexpr int MAX_VOICES = 64;
    static constexpr int DEFAULT_VOICES = 8; // as many as the library's mixer gave

    // rate: frames per second of what render writes; voices: how many can
    // sound at once (1 .. MAX_VOICES).
    explicit Mixer(int rate, int voices = DEFAULT_VOICES);

    // Starts a sample once, never looped: vol 0 .. 255 and above (the cap
    // holds), pan 0 (left) .. 255 (right), freq 1000 for the sample's own
    // rate and 2000 for twice it. With every voice sounding, the oldest of
    // those of no higher priority makes way. Returns the voice, or -1 when
    // nothing sounds (no voice free, or a sample with nothing to play). The
    // sample is copied: it may be destroyed while it plays. From one thread.
    int play(const SAMPLE *spl, int vol, int pan, int freq);

    // Writes the next frames of the sum, left and right interleaved, and moves
    // every voice on; a voice that reaches its end frees its slot. Never
    // allocates, so it can run in the sound device's callback.
    void render(int16_t *out, int frames);

    void set_volume(int master);  // 0 .. 255, 255 (full) at the start
    void set_flip_pan(bool flip); // left and right swapped
    void stop_all();
    int playing(); // voices sounding
    int rate() const { return out_rate; }

private:
    struct Voice {
        std::vector<int16_t> pcm; // the sample as signed 16 bits, one silent frame after its end
        int channels = 1;
        uint64_t pos = 0, end = 0; // 48.16 fixed point, in the sample's frames
        uint32_t step = 0;         // 16.16: sample frames per frame written
        int left = 0, right = 0;   // gains, 16384 for the sample's own level
        int priority = 0;
        uint64_t started = 0; // the order of plays, for taking the oldest
        bool on = false;
    };

    int pick(int priority) const;

    const int out_rate, voice_count;
    int master = 255;
    bool flip = false;
    uint64_t plays = 0;
    std::vector<Voice> voice;
    std::vector<int16_t> spare; // the copy made before the lock is taken
    std::mutex lock;
};
