// decode.cpp -- video files read back for the tests.
#include "tests/decode.h"

#include <algorithm>
#include <cstdlib>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace {

// Channel 0 of a decoded sound frame.
void take_left(const AVFrame *f, std::vector<float> &out)
{
    // Planar formats give each channel its own plane, so data[0][i] is already a left sample.
    // Packed formats interleave the channels, so the left one sits at i * channels: in stereo,
    // sample 3 is at index 6.
    const int n = f->nb_samples, channels = f->ch_layout.nb_channels;
    for (int i = 0; i < n; i++) {
        switch (f->format) {
        case AV_SAMPLE_FMT_FLTP: out.push_back(reinterpret_cast<const float *>(f->data[0])[i]); break;
        case AV_SAMPLE_FMT_FLT:
            out.push_back(reinterpret_cast<const float *>(f->data[0])[i * channels]);
            break;
        // Dividing by 32768 brings 16-bit samples to the scale of the float formats: -32768
        // becomes -1 and 16384 becomes 0.5.
        case AV_SAMPLE_FMT_S16P:
            out.push_back(reinterpret_cast<const int16_t *>(f->data[0])[i] / 32768.0f);
            break;
        case AV_SAMPLE_FMT_S16:
            out.push_back(reinterpret_cast<const int16_t *>(f->data[0])[i * channels] / 32768.0f);
            break;
        // Any other sample format yields silence, which still gives left one entry per sample.
        default: out.push_back(0); break;
        }
    }
}

} // namespace

// Packets are read in file order and routed by stream index to one of two decoders, whose output
// the lambdas below collect. A file that cannot be opened gives a default Decoded; one without a
// video stream gives at most its length.
Decoded decode(const std::string &path, const std::vector<size_t> *keep)
{
    Decoded d;
    AVFormatContext *in = nullptr;
    if (avformat_open_input(&in, path.c_str(), nullptr, nullptr) < 0)
        return d;
    avformat_find_stream_info(in, nullptr);
    if (in->duration > 0)
        d.seconds = double(in->duration) / AV_TIME_BASE;
    int vs = av_find_best_stream(in, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    int as = av_find_best_stream(in, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (vs < 0) {
        avformat_close_input(&in);
        return d;
    }
    const AVCodecParameters *vp = in->streams[vs]->codecpar;
    const AVRational vtime = in->streams[vs]->time_base;
    const AVCodec *vcodec = avcodec_find_decoder(vp->codec_id);
    d.video_codec = vcodec->name;
    AVCodecContext *vdec = avcodec_alloc_context3(vcodec);
    avcodec_parameters_to_context(vdec, vp);
    avcodec_open2(vdec, vcodec, nullptr);
    d.width = vp->width;
    d.height = vp->height;
    AVCodecContext *adec = nullptr;
    int64_t audio_samples = 0;
    if (as >= 0) {
        d.has_audio = true;
        d.audio_codec = avcodec_get_name(in->streams[as]->codecpar->codec_id);
        const AVCodec *acodec = avcodec_find_decoder(in->streams[as]->codecpar->codec_id);
        adec = avcodec_alloc_context3(acodec);
        avcodec_parameters_to_context(adec, in->streams[as]->codecpar);
        avcodec_open2(adec, acodec, nullptr);
    }
    AVPacket *pkt = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    SwsContext *sws = nullptr;
    // One packet may release no frame or several, so this takes frames until the decoder has none
    // ready. Both lambdas reuse the same AVFrame, one after the other.
    auto take_video = [&] {
        while (avcodec_receive_frame(vdec, frame) == 0) {
            const int64_t pts = frame->best_effort_timestamp;
            // Timestamps count in the stream's time base: 512 at 1/12800 is 0.04 s. A frame
            // without a timestamp is marked -1.
            d.frame_seconds.push_back(pts == AV_NOPTS_VALUE ? -1 : pts * av_q2d(vtime));
            // d.frames.size() is the number of the frame in hand. The empty entry keeps later
            // numbers right: keep {0, 2} on four frames gives picture, empty, picture, empty.
            if (keep && std::find(keep->begin(), keep->end(), d.frames.size()) == keep->end()) {
                d.frames.emplace_back();
                continue;
            }
            sws =
                sws_getCachedContext(sws, frame->width, frame->height, AVPixelFormat(frame->format), d.width,
                                     d.height, AV_PIX_FMT_RGB24, SWS_POINT, nullptr, nullptr, nullptr);
            std::vector<uint8_t> rgb(size_t(d.width) * d.height * 3);
            uint8_t *dst[1] = {rgb.data()};
            // Rows follow each other without padding, which distance() relies on.
            int pitch[1] = {d.width * 3};
            sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, pitch);
            d.frames.push_back(std::move(rgb));
        }
    };
    auto take_audio = [&] {
        while (avcodec_receive_frame(adec, frame) == 0) {
            audio_samples += frame->nb_samples;
            take_left(frame, d.left);
        }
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
    // A null packet starts draining. Decoders may hold frames back, and without this step the last
    // ones would be missing.
    avcodec_send_packet(vdec, nullptr);
    take_video();
    if (adec) {
        avcodec_send_packet(adec, nullptr);
        take_audio();
        d.sample_rate = adec->sample_rate;
        // nb_samples counts per channel, so stereo needs no halving: 44100 samples at 44100 Hz are
        // one second.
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

int distance(const std::vector<uint8_t> &rgb, int width, int x, int y, const uint8_t want[3])
{
    // At width 800, pixel (5, 2) starts at byte (2 * 800 + 5) * 3 = 4815. The caller must pass a
    // kept picture and a point inside it.
    const uint8_t *p = &rgb[(size_t(y) * width + x) * 3];
    return std::abs(p[0] - want[0]) + std::abs(p[1] - want[1]) + std::abs(p[2] - want[2]);
}
