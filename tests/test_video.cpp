// test_video.cpp -- the video writer: files that players' players can open,
// with the frames and the length that went in.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>
#include <unistd.h>

#include "sys/video.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace {

constexpr int W = 160, H = 120, FPS = 50, RATE = 44100;

struct Decoded {
    std::vector<std::vector<uint8_t>> frames; // RGB24, W*scale x H*scale
    int width = 0, height = 0;
    bool has_audio = false;
    double audio_seconds = 0;
    std::string video_codec, audio_codec;
};

Decoded decode(const std::string &path)
{
    Decoded d;
    AVFormatContext *in = nullptr;
    if (avformat_open_input(&in, path.c_str(), nullptr, nullptr) < 0)
        return d;
    avformat_find_stream_info(in, nullptr);
    int vs = av_find_best_stream(in, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    int as = av_find_best_stream(in, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    const AVCodecParameters *vp = in->streams[vs]->codecpar;
    const AVCodec *vcodec = avcodec_find_decoder(vp->codec_id);
    d.video_codec = vcodec->name;
    AVCodecContext *vdec = avcodec_alloc_context3(vcodec);
    avcodec_parameters_to_context(vdec, vp);
    avcodec_open2(vdec, vcodec, nullptr);
    d.width = vp->width;
    d.height = vp->height;
    if (as >= 0) {
        d.has_audio = true;
        d.audio_codec = avcodec_get_name(in->streams[as]->codecpar->codec_id);
    }
    int64_t audio_samples = 0;
    AVCodecContext *adec = nullptr;
    if (as >= 0) {
        const AVCodec *acodec = avcodec_find_decoder(in->streams[as]->codecpar->codec_id);
        adec = avcodec_alloc_context3(acodec);
        avcodec_parameters_to_context(adec, in->streams[as]->codecpar);
        avcodec_open2(adec, acodec, nullptr);
    }
    AVPacket *pkt = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    SwsContext *sws = nullptr;
    auto take_video = [&] {
        while (avcodec_receive_frame(vdec, frame) == 0) {
            sws = sws_getCachedContext(sws, frame->width, frame->height, AVPixelFormat(frame->format), d.width,
                                       d.height, AV_PIX_FMT_RGB24, SWS_POINT, nullptr, nullptr, nullptr);
            std::vector<uint8_t> rgb(size_t(d.width) * d.height * 3);
            uint8_t *dst[1] = {rgb.data()};
            int pitch[1] = {d.width * 3};
            sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, pitch);
            d.frames.push_back(std::move(rgb));
        }
    };
    auto take_audio = [&] {
        while (avcodec_receive_frame(adec, frame) == 0)
            audio_samples += frame->nb_samples;
    };
    while (av_read_frame(in, pkt) >= 0) {
        if (pkt->stream_index == vs) {
            avcodec_send_packet(vdec, pkt);
            take_video();
        } else if (pkt->stream_index == as) {
            avcodec_send_packet(adec, pkt);
            take_audio();
        }
        av_packet_unref(pkt);
    }
    avcodec_send_packet(vdec, nullptr);
    take_video();
    if (adec) {
        avcodec_send_packet(adec, nullptr);
        take_audio();
        d.audio_seconds = double(audio_samples) / adec->sample_rate;
    }
    sws_freeContext(sws);
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&vdec);
    avcodec_free_context(&adec);
    avformat_close_input(&in);
    return d;
}

// Frame k: the left half in colour (k % 4) + 1, the right half in colour 5,
// a 16 x 16 square moving to the right in colour 6.
void paint(std::vector<uint8_t> &px, int k)
{
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++)
            px[y * W + x] = x < W / 2 ? uint8_t(k % 4 + 1) : 5;
    for (int y = 40; y < 56; y++)
        for (int x = k; x < k + 16 && x < W; x++)
            px[y * W + x] = 6;
}

const uint8_t colours[7][3] = {
    {0, 0, 0}, {200, 30, 30}, {30, 200, 30}, {30, 30, 200}, {220, 220, 40}, {250, 250, 250}, {0, 160, 160}};

std::string make(const std::string &name, int scale, int frames)
{
    std::string path = ::testing::TempDir() + name;
    Video_format f;
    f.width = W, f.height = H, f.scale = scale, f.fps = FPS, f.sample_rate = RATE;
    std::string error;
    Video_writer *v = Video_open(path.c_str(), f, error);
    EXPECT_NE(v, nullptr) << error;
    if (!v)
        return path;
    uint8_t palette[256][3] = {};
    for (int i = 0; i < 7; i++)
        for (int c = 0; c < 3; c++)
            palette[i][c] = colours[i][c];
    std::vector<uint8_t> px(W * H);
    std::vector<int16_t> sound(RATE / FPS * 2);
    for (int k = 0; k < frames; k++) {
        paint(px, k);
        EXPECT_TRUE(Video_frame(v, px.data(), W, palette));
        for (size_t i = 0; i < sound.size() / 2; i++) {
            double t = double(k * (RATE / FPS) + i) / RATE;
            sound[2 * i] = sound[2 * i + 1] = int16_t(8000 * std::sin(2 * M_PI * 440 * t));
        }
        EXPECT_TRUE(Video_audio(v, sound.data(), int(sound.size() / 2)));
    }
    EXPECT_TRUE(Video_close(v, error)) << error;
    return path;
}

// How far a decoded pixel lies from the colour that went in.
int distance(const std::vector<uint8_t> &rgb, int width, int x, int y, const uint8_t want[3])
{
    const uint8_t *p = &rgb[(size_t(y) * width + x) * 3];
    return std::abs(p[0] - want[0]) + std::abs(p[1] - want[1]) + std::abs(p[2] - want[2]);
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
    EXPECT_TRUE(Video_frame(v, px.data(), W, palette));
    Video_abandon(v);
    EXPECT_NE(access(path.c_str(), F_OK), 0);
}
