// decode.h -- a video file read back through FFmpeg's decoders: its frames
// as RGB pictures, the time each is shown, and its sound.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Decoded {
    std::vector<std::vector<uint8_t>> frames; // RGB24, width x height (or empty: not kept)
    std::vector<double> frame_seconds;        // when each frame is shown
    int width = 0, height = 0;
    bool has_audio = false;
    double audio_seconds = 0;
    int sample_rate = 0;
    std::vector<float> left; // the sound's left channel, -1 .. 1
    double seconds = 0;      // the file's length as its container gives it
    std::string video_codec, audio_codec;
};

// Empty (no frames) when the file cannot be read. With keep, only the
// frames of those numbers are kept (the others are counted, left empty):
// a long video's pictures would not fit in memory.
Decoded decode(const std::string &path, const std::vector<size_t> *keep = nullptr);

// How far a decoded pixel lies from a colour: the sum of the three channels' differences.
int distance(const std::vector<uint8_t> &rgb, int width, int x, int y, const uint8_t want[3]);
