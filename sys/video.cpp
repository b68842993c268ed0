// video.cpp -- the video file writer, on FFmpeg's libraries.
#include "sys/video.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

struct Video_writer {
    std::string path;
    Video_format format;
    AVFormatContext *out = nullptr;
    bool header_written = false;

    AVCodecContext *venc = nullptr;
    AVStream *vstream = nullptr;
    AVFrame *vframe = nullptr;
    SwsContext *sws = nullptr;
    int64_t vpts = 0;

    AVCodecContext *aenc = nullptr;
    AVStream *astream = nullptr;
    AVFrame *aframe = nullptr;
    SwrContext *swr = nullptr;
    AVAudioFifo *fifo = nullptr;
    int64_t apts = 0;

    AVPacket *packet = nullptr;
};

namespace {

std::string av_text(int err)
{
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(err, buf, sizeof buf);
    return buf;
}

bool ends_with(const std::string &s, const char *end)
{
    size_t n = std::strlen(end);
    if (s.size() < n)
        return false;
    for (size_t i = 0; i < n; i++)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != end[i])
            return false;
    return true;
}

void free_writer(Video_writer *v)
{
    avcodec_free_context(&v->venc);
    avcodec_free_context(&v->aenc);
    av_frame_free(&v->vframe);
    av_frame_free(&v->aframe);
    av_packet_free(&v->packet);
    sws_freeContext(v->sws);
    swr_free(&v->swr);
    if (v->fifo)
        av_audio_fifo_free(v->fifo);
    if (v->out) {
        if (v->out->pb)
            avio_closep(&v->out->pb);
        avformat_free_context(v->out);
    }
    delete v;
}

// Sends one frame (or the flush, on null) and writes every packet that comes out.
bool encode(Video_writer *v, AVCodecContext *enc, AVStream *stream, AVFrame *frame, std::string &error)
{
    int err = avcodec_send_frame(enc, frame);
    if (err < 0) {
        error = "cannot encode: " + av_text(err);
        return false;
    }
    for (;;) {
        err = avcodec_receive_packet(enc, v->packet);
        if (err == AVERROR(EAGAIN) || err == AVERROR_EOF)
            return true;
        if (err < 0) {
            error = "cannot encode: " + av_text(err);
            return false;
        }
        // Every video packet is one frame long, the last one too (the muxer would cut it).
        if (enc == v->venc && v->packet->duration == 0)
            v->packet->duration = 1;
        av_packet_rescale_ts(v->packet, enc->time_base, stream->time_base);
        v->packet->stream_index = stream->index;
        err = av_interleaved_write_frame(v->out, v->packet);
        if (err < 0) {
            error = "cannot write " + v->path + ": " + av_text(err);
            return false;
        }
    }
}

bool open_video(Video_writer *v, const char *codec_name, AVPixelFormat pix, std::string &error)
{
    const AVCodec *codec = avcodec_find_encoder_by_name(codec_name);
    if (!codec) {
        error = std::string("this FFmpeg has no ") + codec_name + " encoder";
        return false;
    }
    const Video_format &f = v->format;
    v->venc = avcodec_alloc_context3(codec);
    v->venc->width = f.width * f.scale;
    v->venc->height = f.height * f.scale;
    v->venc->pix_fmt = pix;
    v->venc->time_base = AVRational{1, f.fps};
    v->venc->framerate = AVRational{f.fps, 1};
    v->venc->gop_size = f.fps * 2;
    v->venc->max_b_frames = 0; // every frame shown as it is decoded: exact cuts and lengths
    v->venc->thread_count = 0;
    if (v->out->oformat->flags & AVFMT_GLOBALHEADER)
        v->venc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary *opts = nullptr;
    if (std::strcmp(codec_name, "libx264") == 0) {
        // Flat-coloured pixel art: a fast preset keeps sharp edges at this quality.
        av_dict_set(&opts, "preset", "veryfast", 0);
        av_dict_set(&opts, "crf", "18", 0);
    } else if (std::strcmp(codec_name, "libvpx-vp9") == 0) {
        av_dict_set(&opts, "deadline", "realtime", 0);
        av_dict_set(&opts, "cpu-used", "8", 0);
        av_dict_set(&opts, "row-mt", "1", 0);
        av_dict_set(&opts, "crf", "24", 0);
        av_dict_set(&opts, "b", "0", 0);
    }
    int err = avcodec_open2(v->venc, codec, &opts);
    av_dict_free(&opts);
    if (err < 0) {
        error = std::string("cannot start the ") + codec_name + " encoder: " + av_text(err);
        return false;
    }
    v->vstream = avformat_new_stream(v->out, nullptr);
    v->vstream->time_base = v->venc->time_base;
    avcodec_parameters_from_context(v->vstream->codecpar, v->venc);

    v->vframe = av_frame_alloc();
    v->vframe->format = pix;
    v->vframe->width = v->venc->width;
    v->vframe->height = v->venc->height;
    if (av_frame_get_buffer(v->vframe, 0) < 0) {
        error = "out of memory";
        return false;
    }
    if (pix != AV_PIX_FMT_PAL8) {
        v->sws = sws_getContext(f.width, f.height, AV_PIX_FMT_PAL8, v->venc->width, v->venc->height, pix,
                                SWS_POINT, nullptr, nullptr, nullptr);
        if (!v->sws) {
            error = "cannot convert the frames' colours";
            return false;
        }
    }
    return true;
}

bool open_audio(Video_writer *v, const char *codec_name, std::string &error)
{
    const AVCodec *codec = avcodec_find_encoder_by_name(codec_name);
    if (!codec) {
        error = std::string("this FFmpeg has no ") + codec_name + " encoder";
        return false;
    }
    v->aenc = avcodec_alloc_context3(codec);
    v->aenc->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
    // Opus takes 48 kHz only; AAC takes the game's own rate.
    v->aenc->sample_rate = std::strcmp(codec_name, "libopus") == 0 ? 48000 : v->format.sample_rate;
    av_channel_layout_default(&v->aenc->ch_layout, 2);
    v->aenc->bit_rate = 128000;
    v->aenc->time_base = AVRational{1, v->aenc->sample_rate};
    if (v->out->oformat->flags & AVFMT_GLOBALHEADER)
        v->aenc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int err = avcodec_open2(v->aenc, codec, nullptr);
    if (err < 0) {
        error = std::string("cannot start the ") + codec_name + " encoder: " + av_text(err);
        return false;
    }
    v->astream = avformat_new_stream(v->out, nullptr);
    v->astream->time_base = v->aenc->time_base;
    avcodec_parameters_from_context(v->astream->codecpar, v->aenc);

    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    err = swr_alloc_set_opts2(&v->swr, &v->aenc->ch_layout, v->aenc->sample_fmt, v->aenc->sample_rate, &stereo,
                              AV_SAMPLE_FMT_S16, v->format.sample_rate, 0, nullptr);
    if (err < 0 || swr_init(v->swr) < 0) {
        error = "cannot convert the sound";
        return false;
    }
    v->fifo = av_audio_fifo_alloc(v->aenc->sample_fmt, 2, 4096);
    v->aframe = av_frame_alloc();
    v->aframe->format = v->aenc->sample_fmt;
    av_channel_layout_copy(&v->aframe->ch_layout, &v->aenc->ch_layout);
    v->aframe->sample_rate = v->aenc->sample_rate;
    v->aframe->nb_samples = v->aenc->frame_size > 0 ? v->aenc->frame_size : 1024;
    if (!v->fifo || av_frame_get_buffer(v->aframe, 0) < 0) {
        error = "out of memory";
        return false;
    }
    return true;
}

// Encodes whole encoder frames from the queue; on the last call also the rest.
bool drain_audio(Video_writer *v, bool last, std::string &error)
{
    const int size = v->aframe->nb_samples;
    while (av_audio_fifo_size(v->fifo) >= size || (last && av_audio_fifo_size(v->fifo) > 0)) {
        if (av_frame_make_writable(v->aframe) < 0) {
            error = "out of memory";
            return false;
        }
        int n = av_audio_fifo_read(v->fifo, reinterpret_cast<void **>(v->aframe->data), size);
        if (n < size) // the last frame is padded with silence
            av_samples_set_silence(v->aframe->data, n, size - n, 2, v->aenc->sample_fmt);
        v->aframe->pts = v->apts;
        v->apts += size;
        if (!encode(v, v->aenc, v->astream, v->aframe, error))
            return false;
    }
    return true;
}

bool start_file(Video_writer *v, std::string &error)
{
    int err = avio_open(&v->out->pb, v->path.c_str(), AVIO_FLAG_WRITE);
    if (err < 0) {
        error = "cannot write " + v->path + ": " + av_text(err);
        return false;
    }
    AVDictionary *opts = nullptr;
    if (ends_with(v->path, ".mp4"))
        av_dict_set(&opts, "movflags", "+faststart", 0);
    err = avformat_write_header(v->out, &opts);
    av_dict_free(&opts);
    if (err < 0) {
        error = "cannot write " + v->path + ": " + av_text(err);
        return false;
    }
    v->header_written = true;
    return true;
}

} // namespace

Video_writer *Video_open(const char *path, const Video_format &format, std::string &error)
{
    av_log_set_level(AV_LOG_ERROR);
    auto *v = new Video_writer;
    v->path = path;
    v->format = format;
    if (format.width <= 0 || format.height <= 0 || format.scale < 1 || format.scale > 8 || format.fps <= 0 ||
        format.sample_rate < 8000) {
        error = "a video of that size cannot be made";
        free_writer(v);
        return nullptr;
    }
    const char *muxer = nullptr, *vcodec = nullptr, *acodec = nullptr;
    AVPixelFormat pix = AV_PIX_FMT_YUV420P;
    if (ends_with(v->path, ".mp4")) {
        muxer = "mp4", vcodec = "libx264", acodec = "aac";
    } else if (ends_with(v->path, ".webm")) {
        muxer = "webm", vcodec = "libvpx-vp9", acodec = "libopus";
    } else if (ends_with(v->path, ".gif")) {
        muxer = "gif", vcodec = "gif", pix = AV_PIX_FMT_PAL8;
    } else {
        error = v->path + ": the name must end in .mp4, .webm or .gif";
        free_writer(v);
        return nullptr;
    }
    // H.264 in 4:2:0 needs even sides.
    if (pix == AV_PIX_FMT_YUV420P && ((format.width * format.scale) % 2 || (format.height * format.scale) % 2)) {
        error = "a video of that size cannot be made";
        free_writer(v);
        return nullptr;
    }
    v->packet = av_packet_alloc();
    if (avformat_alloc_output_context2(&v->out, nullptr, muxer, v->path.c_str()) < 0 || !v->out ||
        !open_video(v, vcodec, pix, error) || (acodec && !open_audio(v, acodec, error)) || !start_file(v, error)) {
        bool made = v->out && v->out->pb;
        free_writer(v);
        if (made)
            unlink(path);
        if (error.empty())
            error = "cannot make a video of " + std::string(path);
        return nullptr;
    }
    return v;
}

bool Video_frame(Video_writer *v, const uint8_t *pixels, int pitch, const uint8_t palette[256][3])
{
    std::string error;
    if (av_frame_make_writable(v->vframe) < 0)
        return false;
    const Video_format &f = v->format;
    if (!v->sws) { // a palette frame: the picture and its palette go as they are
        for (int y = 0; y < f.height; y++)
            std::memcpy(v->vframe->data[0] + std::ptrdiff_t(y) * v->vframe->linesize[0], pixels + std::ptrdiff_t(y) * pitch, f.width);
        auto *pal = reinterpret_cast<uint32_t *>(v->vframe->data[1]);
        for (int i = 0; i < 256; i++)
            pal[i] = 0xFF000000u | palette[i][0] << 16 | palette[i][1] << 8 | palette[i][2];
    } else {
        uint32_t pal[256];
        for (int i = 0; i < 256; i++)
            pal[i] = 0xFF000000u | palette[i][0] << 16 | palette[i][1] << 8 | palette[i][2];
        const uint8_t *src[4] = {pixels, reinterpret_cast<const uint8_t *>(pal), nullptr, nullptr};
        int src_pitch[4] = {pitch, 0, 0, 0};
        sws_scale(v->sws, src, src_pitch, 0, f.height, v->vframe->data, v->vframe->linesize);
    }
    v->vframe->pts = v->vpts++;
    return encode(v, v->venc, v->vstream, v->vframe, error);
}

bool Video_audio(Video_writer *v, const int16_t *stereo, int frames)
{
    if (!v->aenc || frames <= 0)
        return true;
    std::string error;
    int out_max = swr_get_out_samples(v->swr, frames);
    uint8_t **converted = nullptr;
    if (av_samples_alloc_array_and_samples(&converted, nullptr, 2, out_max, v->aenc->sample_fmt, 0) < 0)
        return false;
    const uint8_t *in[1] = {reinterpret_cast<const uint8_t *>(stereo)};
    int n = swr_convert(v->swr, converted, out_max, in, frames);
    bool ok = n >= 0 && av_audio_fifo_write(v->fifo, reinterpret_cast<void **>(converted), n) == n;
    av_freep(&converted[0]);
    av_freep(&converted);
    return ok && drain_audio(v, false, error);
}

bool Video_close(Video_writer *v, std::string &error)
{
    bool ok = true;
    if (v->aenc) {
        // What the resampler still holds, then the queue, then the encoder.
        uint8_t **rest = nullptr;
        int out_max = swr_get_out_samples(v->swr, 0);
        if (out_max > 0 && av_samples_alloc_array_and_samples(&rest, nullptr, 2, out_max, v->aenc->sample_fmt, 0) >= 0) {
            int n = swr_convert(v->swr, rest, out_max, nullptr, 0);
            if (n > 0)
                av_audio_fifo_write(v->fifo, reinterpret_cast<void **>(rest), n);
            av_freep(&rest[0]);
            av_freep(&rest);
        }
        ok = drain_audio(v, true, error) && encode(v, v->aenc, v->astream, nullptr, error);
    }
    ok = ok && encode(v, v->venc, v->vstream, nullptr, error);
    if (ok) {
        int err = av_write_trailer(v->out);
        if (err < 0) {
            error = "cannot write " + v->path + ": " + av_text(err);
            ok = false;
        }
    }
    if (ok && v->out->pb && (v->out->pb->error < 0)) {
        error = "cannot write " + v->path + ": " + av_text(v->out->pb->error);
        ok = false;
    }
    std::string path = v->path;
    free_writer(v);
    if (!ok)
        unlink(path.c_str());
    return ok;
}

void Video_abandon(Video_writer *v)
{
    std::string path = v->path;
    free_writer(v);
    unlink(path.c_str());
}
