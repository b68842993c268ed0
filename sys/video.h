// video.h -- writes a video file from the game's 8-bit frames and its mixed
// sound: H.264 + AAC in .mp4, VP9 + Opus in .webm, or a .gif (no sound), by
// the file name's ending. Each pixel is enlarged to a square of whole size.
#pragma once
#include <cstdint>
#include <string>

struct Video_writer;

struct Video_format {
    int width = 800, height = 600; // of the frames handed in
    int scale = 1;                 // each pixel becomes scale x scale
    int fps = 50;
    int sample_rate = 44100; // of the sound handed in: signed 16-bit stereo
};

// The container and codecs named by the path's ending, or null with the
// reason in error (an ending we do not write, a file that cannot be made).
Video_writer *Video_open(const char *path, const Video_format &format, std::string &error);

// One frame: width x height palette indices, rows pitch bytes apart, and the
// palette as 256 red, green, blue triples of 0..255.
bool Video_frame(Video_writer *v, const uint8_t *pixels, int pitch, const uint8_t palette[256][3]);

// Sound that goes with the frames, interleaved left and right. Video_frame
// and Video_audio may run at the same time on two threads, one each.
bool Video_audio(Video_writer *v, const int16_t *stereo, int frames);

// Flushes the encoders and finishes the file; frees v in every case.
bool Video_close(Video_writer *v, std::string &error);

// Frees v and removes the file it was writing (an export given up half-way).
void Video_abandon(Video_writer *v);
