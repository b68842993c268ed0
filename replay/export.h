// export.h -- a replayed match made into a video file with its sounds mixed
// in, headless: every second pass becomes a frame (50 a second), and each
// pass's sounds are mixed offline into its 1/100 s of sound.
#pragma once

#include <allegro.h>

#include <cstdint>
#include <string>

class ExportProgress;

// The match as the export plays it, pass by pass: the replay's player, or a
// stand-in in the tests.
class PassSource {
public:
    virtual ~PassSource() = default;
    // Plays the next pass, drawing its frame into frame() when draw is set,
    // its sounds started through Sys_PlaySample. False when none is left.
    virtual bool step(bool draw) = 0;
    // Whether the frame of the pass just played reached the screen (the pass
    // in which a ship's explosion ends is never shown).
    virtual bool shown() const = 0;
    virtual uint32_t pass() const = 0;  // passes played so far
    virtual uint32_t total() const = 0; // passes in the match
    virtual BITMAP *frame() const = 0;  // 8-bit, the frame's size
    virtual const RGB *palette() const = 0;
};

constexpr int EXPORT_PASSES_A_SECOND = 100;
constexpr int EXPORT_FPS = 50;
constexpr int EXPORT_PASSES_A_FRAME = EXPORT_PASSES_A_SECOND / EXPORT_FPS;
constexpr int EXPORT_SAMPLE_RATE = 44100;
constexpr int EXPORT_SAMPLES_A_PASS = EXPORT_SAMPLE_RATE / EXPORT_PASSES_A_SECOND;

// Frame k of the video shows pass 2k + 1 (passes counted from 1): the frame
// on the screen when the video's clock reads k / 50 s, the game having shown
// pass p from (p - 1) / 100 s on. A pass whose frame was not shown leaves
// the frame before it (black before the first).
constexpr uint32_t Export_pass_of_frame(uint32_t frame)
{
    return frame * EXPORT_PASSES_A_FRAME + 1;
}
// Frames in the video of a match of this many passes: its length to within a frame.
constexpr uint32_t Export_frames(uint32_t passes)
{
    return (passes + EXPORT_PASSES_A_FRAME - 1) / EXPORT_PASSES_A_FRAME;
}

struct ExportFigures {
    uint32_t passes = 0, frames = 0;
    double seconds = 0;  // the time the export took
    long long bytes = 0; // of the file written
};

// Plays the match from where source stands to its end into the video file
// path (.mp4, .webm or .gif by its ending), each pixel made scale x scale;
// progress (may be null) is told how far it is. The sounds are mixed as the
// game's sound device mixes them ([sound] digi_voices, digi_volume, flip_pan
// of the library's settings). False with the reason in error, and no file
// left behind.
bool Export_video(PassSource &source, const std::string &path, int scale, ExportProgress *progress,
                  ExportFigures &figures, std::string &error);
