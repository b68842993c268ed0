// mixer.cpp -- voices of 16-bit sound added into one stereo stream.
#include "sys/mixer.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// The 14 bits here match the shifts by 14 in render; they must change together.
constexpr int UNITY = 1 << 14; // a gain of 1
constexpr int CHUNK = 256;     // frames summed at a time, on the stack

// 0 .. UNITY: vol × master × share, each out of 255, capped at 1.
int gain(int vol, int master, int share)
{
    // 64 bits are needed: the largest product is about 1.09e12. At full volume and master, a share
    // of 128 gives 16384 × 128 / 255 = 8224.
    const int64_t full = 255LL * 255 * 255;
    const int64_t g = std::min<int64_t>(int64_t(std::clamp(vol, 0, 1 << 24)) * master * share, full);
    return int(g * UNITY / full);
}

int16_t held(int32_t v)
{
    return int16_t(std::clamp(v, -32768, 32767));
}

} // namespace

// The rate is at least 1 because play divides by it. voice_count is declared before voice, so it
// is set when the vector is sized.
Mixer::Mixer(int rate, int voices)
    : out_rate(std::max(rate, 1)), voice_count(std::clamp(voices, 1, MAX_VOICES)), voice(voice_count)
{}

void Mixer::set_volume(int volume)
{
    std::lock_guard<std::mutex> hold(lock);
    // play works this into a voice's gains as it starts; voices already sounding keep theirs.
    master = std::clamp(volume, 0, 255);
}

void Mixer::set_flip_pan(bool f)
{
    std::lock_guard<std::mutex> hold(lock);
    flip = f;
}

void Mixer::stop_all()
{
    std::lock_guard<std::mutex> hold(lock);
    // The buffers stay with their slots, to be reused by later plays.
    for (Voice &v : voice)
        v.on = false;
}

int Mixer::playing()
{
    std::lock_guard<std::mutex> hold(lock);
    return int(std::count_if(voice.begin(), voice.end(), [](const Voice &v) { return v.on; }));
}

// A free slot, else the oldest voice of the lowest priority not above the new one's.
int Mixer::pick(int priority) const
{
    // Called with the lock held. If all voices sound, with priorities 100, 50 and 50 started 5th,
    // 9th and 7th, a new one of priority 60 takes the 7th; one of priority 40 gets -1.
    int best = -1;
    for (int i = 0; i < voice_count; i++) {
        const Voice &v = voice[i];
        if (!v.on)
            return i;
        if (v.priority > priority)
            continue;
        if (best < 0 || v.priority < voice[best].priority ||
            (v.priority == voice[best].priority && v.started < voice[best].started))
            best = i;
    }
    return best;
}

int Mixer::play(const SAMPLE *spl, int vol, int pan, int freq)
{
    if (!spl || !spl->data || spl->len == 0 || spl->freq <= 0 || freq <= 0 ||
        (spl->bits != 8 && spl->bits != 16))
        return -1;
    // In 16.16: a 22050 Hz sample at freq 1000 into a 44100 Hz stream steps 32768, half a frame.
    const uint64_t step = uint64_t(spl->freq) * uint64_t(freq) * 65536 / (1000ULL * uint64_t(out_rate));
    // A step of 0 would never reach the end and would divide by zero in render; a larger one than
    // 32 bits doesn't fit the voice.
    if (step == 0 || step > UINT32_MAX)
        return -1;

    // The copy is made here, outside the lock, into the buffer the last play gave back.
    const int channels = spl->stereo ? 2 : 1;
    const size_t n = size_t(spl->len) * size_t(channels);
    // One frame more than the sample has, since render blends each frame with the one after it.
    spare.resize(n + size_t(channels));
    if (spl->bits == 8) {
        const auto *src = static_cast<const unsigned char *>(spl->data);
        // Unsigned 8-bit samples centre on 128: 0 becomes -32768, 255 becomes 32512.
        for (size_t i = 0; i < n; i++)
            spare[i] = int16_t((int(src[i]) - 128) * 256);
    } else {
        const auto *src = static_cast<const unsigned short *>(spl->data);
        for (size_t i = 0; i < n; i++)
            spare[i] = int16_t(int(src[i]) - 32768);
    }
    std::fill(spare.begin() + std::ptrdiff_t(n), spare.end(), int16_t(0));

    std::lock_guard<std::mutex> hold(lock);
    const int slot = pick(spl->priority);
    if (slot < 0)
        return -1;
    Voice &v = voice[slot];
    // Swapping only exchanges the buffers, so the lock is held briefly and nothing is allocated or
    // freed under it.
    v.pcm.swap(spare);
    v.channels = channels;
    v.pos = 0;
    v.end = uint64_t(spl->len) << 16;
    v.step = uint32_t(step);
    int p = std::clamp(pan, 0, 255);
    if (flip)
        p = 255 - p;
    v.left = gain(vol, master, 255 - p);
    v.right = gain(vol, master, p);
    v.priority = spl->priority;
    v.started = ++plays;
    v.on = true;
    return slot;
}

void Mixer::render(int16_t *out, int frames)
{
    // Held for the whole call, so no voice is replaced while its buffer is read.
    std::lock_guard<std::mutex> hold(lock);
    int32_t acc[CHUNK * 2];
    for (int done = 0; done < frames;) {
        const int chunk = std::min(CHUNK, frames - done);
        std::memset(acc, 0, sizeof(int32_t) * size_t(chunk) * 2);
        for (Voice &v : voice) {
            if (!v.on)
                continue;
            // Frames left before the position passes the end, so the loop needs no test.
            const uint64_t left_over = (v.end - v.pos + v.step - 1) / v.step;
            // The count above rounds up: with 3 frames left and a step of 2, two are written, from
            // positions 0 and 2.
            const size_t n = size_t(std::min<uint64_t>(uint64_t(chunk), left_over));
            const int16_t *pcm = v.pcm.data();
            uint64_t pos = v.pos;
            const uint32_t step = v.step;
            const int gl = v.left, gr = v.right;
            if (v.channels == 1) {
                for (size_t k = 0; k < n; k++) {
                    const size_t i = size_t(pos >> 16);
                    // The fraction is cut to 15 bits so that the widest difference, 65535 × 32767,
                    // still fits 32 bits.
                    const int32_t frac = int32_t((pos >> 1) & 0x7fff);
                    const int32_t a = pcm[i], b = pcm[i + 1];
                    const int32_t s = a + (((b - a) * frac) >> 15);
                    acc[2 * k] += (s * gl) >> 14;
                    acc[2 * k + 1] += (s * gr) >> 14;
                    pos += step;
                }
            } else {
                for (size_t k = 0; k < n; k++) {
                    // Two values to a frame, so the next frame's left and right are at i + 2 and i
                    // + 3.
                    const size_t i = size_t(pos >> 16) * 2;
                    const int32_t frac = int32_t((pos >> 1) & 0x7fff);
                    const int32_t l = pcm[i] + (((pcm[i + 2] - pcm[i]) * frac) >> 15);
                    const int32_t r = pcm[i + 1] + (((pcm[i + 3] - pcm[i + 1]) * frac) >> 15);
                    acc[2 * k] += (l * gl) >> 14;
                    acc[2 * k + 1] += (r * gr) >> 14;
                    pos += step;
                }
            }
            v.pos = pos;
            // The last step may land beyond the end, not just on it.
            if (pos >= v.end)
                v.on = false;
        }
        // Clamped only once all voices are added, so opposite peaks can cancel. Even 64 voices at
        // full level stay far within 32 bits.
        for (int k = 0; k < chunk * 2; k++)
            out[2 * done + k] = held(acc[k]);
        done += chunk;
    }
}
