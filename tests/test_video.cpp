// test_video.cpp -- the video writer: files that players' players can open,
// with the frames and the length that went in.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>
#include <unistd.h>

#include "sys/video.h"
#include "tests/decode.h"

namespace {

// Builds short synthetic clips with the video writer, decodes them again and compares codec,
// picture size, frame count, sound length and a few flat spots of colour with what went in. paint
// and colours belong together: paint writes palette indices, make loads the table as the palette,
// and the checks look up the expected colour by the same index. The other tests cover an open that
// is refused, which must give a null writer and an error text, and a writer that is abandoned
// instead of closed.
constexpr int W = 160, H = 120, FPS = 50, RATE = 44100;

// Frame k: the left half in colour (k % 4) + 1, the right half in colour 5,
// a 16 x 16 square moving to the right in colour 6.
void paint(std::vector<uint8_t> &px, int k)
{
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++)
            px[y * W + x] = x < W / 2 ? uint8_t(k % 4 + 1) : 5;
    // Painted after the background so that it lies on top. The test x < W keeps a square near the
    // right edge from spilling into the next row.
    for (int y = 40; y < 56; y++)
        for (int x = k; x < k + 16 && x < W; x++)
            px[y * W + x] = 6;
}

const uint8_t colours[7][3] = {{0, 0, 0},      {200, 30, 30},   {30, 200, 30}, {30, 30, 200},
                               {220, 220, 40}, {250, 250, 250}, {0, 160, 160}};

std::string make(const std::string &name, int scale, int frames)
{
    std::string path = ::testing::TempDir() + name;
    Video_format f;
    f.width = W, f.height = H, f.scale = scale, f.fps = FPS, f.sample_rate = RATE;
    std::string error;
    Video_writer *v = Video_open(path.c_str(), f, error);
    // An ASSERT cannot be used in a function that returns a value, so a null writer is reported
    // here and then left by hand.
    EXPECT_NE(v, nullptr) << error;
    if (!v)
        return path;
    uint8_t palette[256][3] = {};
    for (int i = 0; i < 7; i++)
        for (int c = 0; c < 3; c++)
            palette[i][c] = colours[i][c];
    std::vector<uint8_t> px(W * H);
    // One frame's worth of stereo sound: 44100 / 50 = 882 pairs, so 1764 values. The division has
    // no remainder, so 100 frames carry exactly 2 seconds.
    std::vector<int16_t> sound(RATE / FPS * 2);
    for (int k = 0; k < frames; k++) {
        paint(px, k);
        EXPECT_TRUE(Video_frame(v, px.data(), W, palette));
        for (size_t i = 0; i < sound.size() / 2; i++) {
            // Time runs on from frame to frame (frame 1 starts at sample 882), so the tone has no
            // jump where two blocks meet.
            double t = double(k * (RATE / FPS) + i) / RATE;
            sound[2 * i] = sound[2 * i + 1] = int16_t(8000 * std::sin(2 * M_PI * 440 * t));
        }
        EXPECT_TRUE(Video_audio(v, sound.data(), int(sound.size() / 2)));
    }
    EXPECT_TRUE(Video_close(v, error)) << error;
    return path;
}

} // namespace

TEST(Video, EachKindHoldsTheFramesTheLengthAndTheSound)
{
    struct Case {
        const char *name;
        int scale;
        const char *video, *audio;
        int tolerance; // lossy codecs: the sum of the three channels' errors at a flat spot
    } cases[] = {
        {"v.mp4", 1, "h264", "aac", 30},
        {"v2.mp4", 2, "h264", "aac", 30},
        {"v.webm", 1, "vp9", "opus", 30},
        {"v.gif", 1, "gif", "", 0},
    };
    const int frames = 100; // two seconds
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = make(c.name, c.scale, frames);
        Decoded d = decode(path);
        EXPECT_EQ(d.video_codec, c.video);
        EXPECT_EQ(d.width, W * c.scale);
        EXPECT_EQ(d.height, H * c.scale);
        // Must stop the test on failure, because the loop below indexes frames up to 99.
        ASSERT_EQ(int(d.frames.size()), frames);
        if (*c.audio) {
            EXPECT_EQ(d.audio_codec, c.audio);
            EXPECT_NEAR(d.audio_seconds, 2.0, 0.05);
        } else {
            EXPECT_FALSE(d.has_audio);
        }
        for (int k : {0, 1, 37, 99}) {
            SCOPED_TRACE(k);
            const auto &rgb = d.frames[size_t(k)];
            int s = c.scale;
            // The spots at y = 100 lie below the square's rows 40 to 55. In frame 37 the left half
            // should be colour 37 % 4 + 1 = 2 and the square's middle is at (45, 48); all
            // positions grow with the scale.
            EXPECT_LE(distance(rgb, d.width, 20 * s, 100 * s, colours[k % 4 + 1]), c.tolerance);
            EXPECT_LE(distance(rgb, d.width, 140 * s, 100 * s, colours[5]), c.tolerance);
            EXPECT_LE(distance(rgb, d.width, (k + 8) * s, 48 * s, colours[6]), c.tolerance);
        }
        unlink(path.c_str());
    }
}

TEST(Video, RefusesWhatItCannotWrite)
{
    Video_format f;
    std::string error;
    EXPECT_EQ(Video_open((::testing::TempDir() + "x.avi").c_str(), f, error), nullptr);
    EXPECT_NE(error.find(".mp4, .webm or .gif"), std::string::npos) << error;
    // Emptied before each further attempt, so that a text left by the one before cannot satisfy
    // the check.
    error.clear();
    EXPECT_EQ(Video_open("/nonexistent-folder/x.mp4", f, error), nullptr);
    EXPECT_NE(error.find("cannot write /nonexistent-folder/x.mp4"), std::string::npos) << error;
    f.scale = 0;
    error.clear();
    EXPECT_EQ(Video_open((::testing::TempDir() + "y.mp4").c_str(), f, error), nullptr);
    EXPECT_FALSE(error.empty());
}

TEST(Video, AnAbandonedExportLeavesNoFile)
{
    std::string path = ::testing::TempDir() + "gone.webm";
    Video_format f;
    f.width = W, f.height = H;
    std::string error;
    Video_writer *v = Video_open(path.c_str(), f, error);
    ASSERT_NE(v, nullptr) << error;
    std::vector<uint8_t> px(W * H, 1);
    uint8_t palette[256][3] = {};
    // A frame goes in first, so the writer is abandoned with an export under way.
    EXPECT_TRUE(Video_frame(v, px.data(), W, palette));
    Video_abandon(v);
    EXPECT_NE(access(path.c_str(), F_OK), 0);
}
