// video.cpp -- the video file writer, on FFmpeg's libraries.
#include "sys/video.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

#include <mutex>
#include <string>

#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

// Turns palette-indexed pictures and 16-bit stereo sound into one encoded, interleaved file
// through FFmpeg calls looked up at run time. Video_open loads the libraries, picks container and
// codecs from the path's ending, and builds the encoders before it creates the file. Video_frame
// and Video_audio then feed two separate chains that meet in encode, where packets go to the
// shared output under the mutex. Sound passes through a resampler and a queue first, since the
// encoder wants frames of a fixed size. Video_close drains both chains, writes the trailer and
// frees the writer; Video_abandon frees it without finishing the file.
struct Video_writer {
    std::string path;
    Video_format format;
    AVFormatContext *out = nullptr;
    bool header_written = false;

    AVCodecContext *venc = nullptr;
    AVStream *vstream = nullptr;
    AVFrame *vframe = nullptr;
    AVBufferPool *vpool = nullptr; // the frames' pictures, used again once the encoder lets them go
    // Counted in frames, the unit of the video encoder's time base, so it goes up by one for each
    // picture sent.
    int64_t vpts = 0;

    AVCodecContext *aenc = nullptr;
    AVStream *astream = nullptr;
    AVFrame *aframe = nullptr;
    SwrContext *swr = nullptr;
    AVAudioFifo *fifo = nullptr;
    // Counted in samples at the encoder's rate, not the rate of the sound handed in.
    int64_t apts = 0;

    AVPacket *packet = nullptr, *apacket = nullptr; // the video's, the sound's
    std::mutex file; // the two encoders may run on two threads; the file is one
};

namespace {

// FFmpeg's libraries are loaded with the first video, not with the game:
// they and the hundred-odd libraries under them cost a twentieth of a
// second and some 20 MB at every start-up.
#define FFMPEG_CALLS(X)                   \
    X(av_dict_set)                        \
    X(av_freep)                           \
    X(swr_get_out_samples)                \
    X(swr_convert)                        \
    X(avformat_new_stream)                \
    X(avcodec_parameters_from_context)    \
    X(avcodec_open2)                      \
    X(avcodec_free_context)               \
    X(avcodec_find_encoder_by_name)       \
    X(avcodec_alloc_context3)             \
    X(av_samples_alloc_array_and_samples) \
    X(av_packet_free)                     \
    X(av_packet_alloc)                    \
    X(av_frame_free)                      \
    X(av_frame_alloc)                     \
    X(av_dict_free)                       \
    X(av_audio_fifo_write)                \
    X(av_audio_fifo_size)                 \
    X(swr_init)                           \
    X(swr_free)                           \
    X(swr_alloc_set_opts2)                \
    X(avio_open)                          \
    X(avio_closep)                        \
    X(avformat_write_header)              \
    X(avformat_free_context)              \
    X(avformat_alloc_output_context2)     \
    X(avcodec_send_frame)                 \
    X(avcodec_receive_packet)             \
    X(av_write_trailer)                   \
    X(av_strerror)                        \
    X(av_samples_set_silence)             \
    X(av_packet_rescale_ts)               \
    X(av_log_set_level)                   \
    X(av_interleaved_write_frame)         \
    X(av_image_get_buffer_size)           \
    X(av_image_fill_arrays)               \
    X(av_frame_unref)                     \
    X(av_frame_make_writable)             \
    X(av_frame_get_buffer)                \
    X(av_channel_layout_default)          \
    X(av_channel_layout_copy)             \
    X(av_buffer_pool_uninit)              \
    X(av_buffer_pool_init)                \
    X(av_buffer_pool_get)                 \
    X(av_buffer_alloc)                    \
    X(av_audio_fifo_read)                 \
    X(av_audio_fifo_free)                 \
    X(av_audio_fifo_alloc)

// Holds one pointer for each name in the list. decltype takes the exact type from FFmpeg's own
// headers, so calls through ff are checked like direct ones, while the program itself needs no
// link to the libraries. A call to a further FFmpeg function needs its name added to the list
// first.
struct Ffmpeg {
// NOLINTNEXTLINE(bugprone-macro-parentheses): the argument is the name declared
#define FFMPEG_POINTER(name) decltype(&::name) name = nullptr;
    FFMPEG_CALLS(FFMPEG_POINTER)
#undef FFMPEG_POINTER
};
// The pointers are null until load_ffmpeg has succeeded. Video_open runs it before anything else,
// so whoever holds a Video_writer may call through ff.
Ffmpeg ff;

// Loads the libraries once; false with the reason in error when they or a call are not there.
bool load_ffmpeg(std::string &error)
{
    static std::mutex once;
    static bool loaded = false;
    static std::string why;
    std::lock_guard<std::mutex> hold(once);
    // A failure is remembered as well as a success: once why has text, later calls give the same
    // answer without trying again.
    if (loaded || !why.empty()) {
        error = why;
        return loaded;
    }
    // The names carry the major versions of the headers compiled against; a major of 60 would ask
    // for libavcodec.so.60. The code reads and writes fields of FFmpeg's structs directly, and
    // their layout may change between majors, so another major must not be loaded in its place.
    const std::string names[] = {"libavformat.so." + std::to_string(LIBAVFORMAT_VERSION_MAJOR),
                                 "libavcodec.so." + std::to_string(LIBAVCODEC_VERSION_MAJOR),
                                 "libswresample.so." + std::to_string(LIBSWRESAMPLE_VERSION_MAJOR),
                                 "libavutil.so." + std::to_string(LIBAVUTIL_VERSION_MAJOR)};
    void *libraries[4];
    for (int i = 0; i < 4; i++) {
        // RTLD_NOW settles the library's own undefined functions here, so a broken installation
        // fails at this point with a message and not in the middle of an export. RTLD_LOCAL keeps
        // its symbols out of the global scope, which is why the look-up below goes through the
        // handles.
        libraries[i] = dlopen(names[i].c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!libraries[i]) {
            why = "FFmpeg cannot be loaded: " + std::string(dlerror());
            error = why;
            return false;
        }
    }
    // Tries the four handles in turn. A miss does not stop the look-up of the remaining names, so
    // why ends up naming the last call that was not found, and any text in it makes the load count
    // as failed.
    auto find = [&](const char *name) -> void * {
        for (void *l : libraries)
            if (void *f = dlsym(l, name))
                return f;
        why = std::string("FFmpeg has no ") + name;
        return nullptr;
    };
#define FFMPEG_FIND(name) ff.name = reinterpret_cast<decltype(ff.name)>(find(#name));
    FFMPEG_CALLS(FFMPEG_FIND)
#undef FFMPEG_FIND
    loaded = why.empty();
    // On success this empties error. Video_open relies on that later: an empty error after a
    // failed step tells it to supply a general message.
    error = why;
    return loaded;
}


std::string av_text(int err)
{
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    ff.av_strerror(err, buf, sizeof buf);
    return buf;
}

// The palette's colours in studio-range BT.601 (as swscale makes them),
// each pixel enlarged, the colour of each 2 x 2 block their average: a table
// look-up a pixel, several times quicker than swscale's own path from 8 bits.
void to_yuv420(AVFrame *out, const uint8_t *pixels, int pitch, const uint8_t palette[256][3],
               const Video_format &f)
{
    uint8_t Y[256];
    int U[256], V[256];
    for (int i = 0; i < 256; i++) {
        const double r = palette[i][0], g = palette[i][1], b = palette[i][2];
        // The weights add up to 219, so black gives 16 and white 235. Pure red gives Y = 16 +
        // 65.481, rounded to 81, U = 128 - 37.797, rounded to 90, and V = 128 + 112 = 240. No
        // palette colour leaves the byte range, so the casts lose nothing.
        Y[i] = uint8_t(std::lround(16 + (65.481 * r + 128.553 * g + 24.966 * b) / 255));
        U[i] = int(std::lround(128 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255));
        V[i] = int(std::lround(128 + (112.0 * r - 93.786 * g - 18.214 * b) / 255));
    }
    const int s = f.scale, w = f.width * s, h = f.height * s;
    // The frame's column of each column of the video: no division a pixel.
    static thread_local std::vector<int> column;
    // The vector outlives the call, so frames of the same size allocate nothing new. It is filled
    // again each time because another writer on this thread may use another size or scale. At
    // scale 3, columns 0, 1 and 2 map to 0 and column 3 maps to 1.
    column.resize(size_t(w) + 1);
    for (int x = 0; x < w; x++)
        column[size_t(x)] = x / s;
    for (int y = 0; y < h; y++) {
        // Whole rows repeat: at scale 3, output rows 0 to 2 all read input row 0. Input rows lie
        // pitch bytes apart and output rows linesize bytes apart; either may be more than the
        // width.
        const uint8_t *in = pixels + std::ptrdiff_t(y / s) * pitch;
        uint8_t *row = out->data[0] + std::ptrdiff_t(y) * out->linesize[0];
        if (s == 1)
            for (int x = 0; x < w; x++)
                row[x] = Y[in[x]];
        else
            for (int x = 0; x < w; x++)
                row[x] = Y[in[column[size_t(x)]]];
    }
    for (int cy = 0; cy < h / 2; cy++) {
        // The two output rows under one row of colour samples, traced back to the input. At scale
        // 3, cy = 1 covers output rows 2 and 3, which come from input rows 0 and 1, so a block can
        // straddle two input pixels. Row 2 * cy + 1 and its column counterpart stay inside the
        // picture because Video_open refuses odd sides for this format.
        const uint8_t *top = pixels + std::ptrdiff_t(2 * cy / s) * pitch,
                      *bottom = pixels + std::ptrdiff_t((2 * cy + 1) / s) * pitch;
        uint8_t *u = out->data[1] + std::ptrdiff_t(cy) * out->linesize[1],
                *v = out->data[2] + std::ptrdiff_t(cy) * out->linesize[2];
        for (int cx = 0; cx < w / 2; cx++) {
            const int x0 = column[2 * size_t(cx)], x1 = column[2 * size_t(cx) + 1];
            const uint8_t a = top[x0], b = top[x1], c = bottom[x0], d = bottom[x1];
            // Adding 2 before the shift rounds to the nearest value: 90, 90, 90 and 128 add up to
            // 398, and 400 >> 2 gives 100 where the plain shift would give 99.
            u[cx] = uint8_t((U[a] + U[b] + U[c] + U[d] + 2) >> 2);
            v[cx] = uint8_t((V[a] + V[b] + V[c] + V[d] + 2) >> 2);
        }
    }
}

bool ends_with(const std::string &s, const char *end)
{
    size_t n = std::strlen(end);
    if (s.size() < n)
        return false;
    // Only s is lowered, so end must be given in lower case: "A.MP4" matches ".mp4". The cast
    // matters because tolower is undefined for negative values, which bytes above 127 would be
    // where char is signed.
    for (size_t i = 0; i < n; i++)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != end[i])
            return false;
    return true;
}

void free_writer(Video_writer *v)
{
    // Also takes a writer that Video_open gave up half-way. These FFmpeg calls accept a pointer
    // that is still null and set it to null after freeing; the queue and the output are tested by
    // hand.
    ff.avcodec_free_context(&v->venc);
    ff.avcodec_free_context(&v->aenc);
    ff.av_frame_free(&v->vframe);
    // Pictures the encoder or a frame still refers to would keep the pool's memory alive until
    // they are let go; this call only gives up the writer's own hold on it.
    ff.av_buffer_pool_uninit(&v->vpool);
    ff.av_frame_free(&v->aframe);
    ff.av_packet_free(&v->packet);
    ff.av_packet_free(&v->apacket);
    ff.swr_free(&v->swr);
    if (v->fifo)
        ff.av_audio_fifo_free(v->fifo);
    if (v->out) {
        // The file must be closed first, because freeing the format context does not close it and
        // the handle would be lost. The streams go with the context.
        if (v->out->pb)
            ff.avio_closep(&v->out->pb);
        ff.avformat_free_context(v->out);
    }
    delete v;
}

// Sends one frame (or the flush, on null) and writes every packet that comes out.
bool encode(Video_writer *v, AVCodecContext *enc, AVStream *stream, AVFrame *frame, std::string &error)
{
    // One frame in may give no packet or several. The loop below takes packets until the encoder
    // has none left, so it is ready to accept the next frame.
    int err = ff.avcodec_send_frame(enc, frame);
    if (err < 0) {
        error = "cannot encode: " + av_text(err);
        return false;
    }
    // Each encoder has its own packet, so the two threads can receive at the same time without the
    // lock.
    AVPacket *packet = enc == v->venc ? v->packet : v->apacket;
    for (;;) {
        err = ff.avcodec_receive_packet(enc, packet);
        // EAGAIN is the normal end after a frame: the encoder wants more input. EOF is the normal
        // end after a flush, and from then on this encoder takes no more frames.
        if (err == AVERROR(EAGAIN) || err == AVERROR_EOF)
            return true;
        if (err < 0) {
            error = "cannot encode: " + av_text(err);
            return false;
        }
        // Every video packet is one frame long, the last one too (the muxer would cut it).
        if (enc == v->venc && packet->duration == 0)
            packet->duration = 1;
        // The muxer may replace the stream's time base when the header is written, so it is read
        // here and not assumed. At 50 frames a second, frame 3 becomes 60 if the stream counts in
        // thousandths.
        ff.av_packet_rescale_ts(packet, enc->time_base, stream->time_base);
        packet->stream_index = stream->index;
        std::lock_guard<std::mutex> hold(v->file);
        // The muxer takes over the packet's data and leaves the packet blank, so the next receive
        // can use it again. It also holds packets back to put the two streams in time order, state
        // that both threads would touch without the lock.
        err = ff.av_interleaved_write_frame(v->out, packet);
        if (err < 0) {
            error = "cannot write " + v->path + ": " + av_text(err);
            return false;
        }
    }
}

bool open_video(Video_writer *v, const char *codec_name, AVPixelFormat pix, std::string &error)
{
    const AVCodec *codec = ff.avcodec_find_encoder_by_name(codec_name);
    if (!codec) {
        error = std::string("this FFmpeg has no ") + codec_name + " encoder";
        return false;
    }
    const Video_format &f = v->format;
    v->venc = ff.avcodec_alloc_context3(codec);
    v->venc->width = f.width * f.scale;
    v->venc->height = f.height * f.scale;
    v->venc->pix_fmt = pix;
    // One tick is one frame, which lets Video_frame use a plain counter as the time stamp.
    v->venc->time_base = AVRational{1, f.fps};
    v->venc->framerate = AVRational{f.fps, 1};
    // A key frame at least every two seconds: every 100 frames at 50 a second. A longer gap makes
    // a smaller file but slower seeking.
    v->venc->gop_size = f.fps * 2;
    v->venc->max_b_frames = 0; // every frame shown as it is decoded: exact cuts and lengths
    // A few threads: on a busy machine the encoder's many threads (one and a
    // half a core) waited on each other, and the export went 30 % slower.
    v->venc->thread_count = 4;
    // Some containers keep the codec's headers once, in the file header, and not in the packets.
    // The flag must be set before the encoder is opened, since that is when those headers are
    // made.
    if (v->out->oformat->flags & AVFMT_GLOBALHEADER)
        v->venc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary *opts = nullptr;
    if (std::strcmp(codec_name, "libx264") == 0) {
        // Flat-coloured pixel art: a fast preset keeps sharp edges at this quality.
        ff.av_dict_set(&opts, "preset", "veryfast", 0);
        ff.av_dict_set(&opts, "crf", "18", 0);
    } else if (std::strcmp(codec_name, "libvpx-vp9") == 0) {
        ff.av_dict_set(&opts, "deadline", "realtime", 0);
        ff.av_dict_set(&opts, "cpu-used", "8", 0);
        ff.av_dict_set(&opts, "row-mt", "1", 0);
        ff.av_dict_set(&opts, "crf", "24", 0);
        // A bit rate of zero makes VP9 treat crf as a constant quality; with a rate set, crf would
        // only be a limit on quality under that rate.
        ff.av_dict_set(&opts, "b", "0", 0);
    }
    // The encoder takes the options it knows out of opts and leaves the others in it, so the
    // dictionary has to be freed whether or not this succeeds.
    int err = ff.avcodec_open2(v->venc, codec, &opts);
    ff.av_dict_free(&opts);
    if (err < 0) {
        error = std::string("cannot start the ") + codec_name + " encoder: " + av_text(err);
        return false;
    }
    v->vstream = ff.avformat_new_stream(v->out, nullptr);
    v->vstream->time_base = v->venc->time_base;
    // Copied after the encoder is open, so that the headers it made on opening reach the stream
    // and, through it, the file.
    ff.avcodec_parameters_from_context(v->vstream->codecpar, v->venc);

    v->vframe = ff.av_frame_alloc();
    // The alignment of 64 must be the same as in Video_frame's av_image_fill_arrays, or the rows
    // laid out there would not match the size reserved here.
    const int bytes = ff.av_image_get_buffer_size(pix, v->venc->width, v->venc->height, 64);
    v->vpool = bytes > 0 ? ff.av_buffer_pool_init(size_t(bytes), ff.av_buffer_alloc) : nullptr;
    if (!v->vframe || !v->vpool) {
        error = "out of memory";
        return false;
    }
    return true;
}

bool open_audio(Video_writer *v, const char *codec_name, std::string &error)
{
    const AVCodec *codec = ff.avcodec_find_encoder_by_name(codec_name);
    if (!codec) {
        error = std::string("this FFmpeg has no ") + codec_name + " encoder";
        return false;
    }
    v->aenc = ff.avcodec_alloc_context3(codec);
    v->aenc->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
    // Opus takes 48 kHz only; AAC takes the game's own rate.
    v->aenc->sample_rate = std::strcmp(codec_name, "libopus") == 0 ? 48000 : v->format.sample_rate;
    ff.av_channel_layout_default(&v->aenc->ch_layout, 2);
    v->aenc->bit_rate = 128000;
    // One tick is one sample, the unit in which apts counts.
    v->aenc->time_base = AVRational{1, v->aenc->sample_rate};
    if (v->out->oformat->flags & AVFMT_GLOBALHEADER)
        v->aenc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int err = ff.avcodec_open2(v->aenc, codec, nullptr);
    if (err < 0) {
        error = std::string("cannot start the ") + codec_name + " encoder: " + av_text(err);
        return false;
    }
    v->astream = ff.avformat_new_stream(v->out, nullptr);
    v->astream->time_base = v->aenc->time_base;
    ff.avcodec_parameters_from_context(v->astream->codecpar, v->aenc);

    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    // From the game's 16-bit interleaved stereo to whatever layout, format and rate the encoder
    // settled on, so this comes after the encoder is open. From 44100 to 48000 Hz, 441 samples
    // become about 480.
    err = ff.swr_alloc_set_opts2(&v->swr, &v->aenc->ch_layout, v->aenc->sample_fmt, v->aenc->sample_rate,
                                 &stereo, AV_SAMPLE_FMT_S16, v->format.sample_rate, 0, nullptr);
    if (err < 0 || ff.swr_init(v->swr) < 0) {
        error = "cannot convert the sound";
        return false;
    }
    // 4096 samples is only the starting size; the queue grows when more is written to it.
    v->fifo = ff.av_audio_fifo_alloc(v->aenc->sample_fmt, 2, 4096);
    v->aframe = ff.av_frame_alloc();
    v->aframe->format = v->aenc->sample_fmt;
    ff.av_channel_layout_copy(&v->aframe->ch_layout, &v->aenc->ch_layout);
    v->aframe->sample_rate = v->aenc->sample_rate;
    // A frame_size of zero means the encoder takes frames of any length, and 1024 is used then.
    // Format, layout and sample count must all be set before av_frame_get_buffer, which works out
    // the buffer's size from them.
    v->aframe->nb_samples = v->aenc->frame_size > 0 ? v->aenc->frame_size : 1024;
    if (!v->fifo || ff.av_frame_get_buffer(v->aframe, 0) < 0) {
        error = "out of memory";
        return false;
    }
    return true;
}

// Encodes whole encoder frames from the queue; on the last call also the rest.
bool drain_audio(Video_writer *v, bool last, std::string &error)
{
    const int size = v->aframe->nb_samples;
    while (ff.av_audio_fifo_size(v->fifo) >= size || (last && ff.av_audio_fifo_size(v->fifo) > 0)) {
        // The encoder may still refer to the buffer sent last time. This call gives the frame a
        // new one in that case, so the samples being encoded are not overwritten.
        if (ff.av_frame_make_writable(v->aframe) < 0) {
            error = "out of memory";
            return false;
        }
        int n = ff.av_audio_fifo_read(v->fifo, reinterpret_cast<void **>(v->aframe->data), size);
        // With frames of 1024 samples and 300 left in the queue, samples 300 to 1023 become
        // silence. That happens only on the last call, as the loop otherwise waits for a full
        // frame.
        if (n < size) // the last frame is padded with silence
            ff.av_samples_set_silence(v->aframe->data, n, size - n, 2, v->aenc->sample_fmt);
        v->aframe->pts = v->apts;
        // Moves on by the whole frame, padding included: the stamps run 0, 1024, 2048 for frames
        // of 1024.
        v->apts += size;
        if (!encode(v, v->aenc, v->astream, v->aframe, error))
            return false;
    }
    return true;
}

bool start_file(Video_writer *v, std::string &error)
{
    // Runs after both encoders are open, so a missing encoder or a bad setting leaves a file
    // already under that name untouched. The header must also wait until the streams exist, as it
    // describes them.
    int err = ff.avio_open(&v->out->pb, v->path.c_str(), AVIO_FLAG_WRITE);
    if (err < 0) {
        error = "cannot write " + v->path + ": " + av_text(err);
        return false;
    }
    AVDictionary *opts = nullptr;
    // Has the index moved to the front when the trailer is written, so a player can start before
    // it has the whole file.
    if (ends_with(v->path, ".mp4"))
        ff.av_dict_set(&opts, "movflags", "+faststart", 0);
    err = ff.avformat_write_header(v->out, &opts);
    ff.av_dict_free(&opts);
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
    if (!load_ffmpeg(error))
        return nullptr;
    ff.av_log_set_level(AV_LOG_ERROR);
    auto *v = new Video_writer;
    v->path = path;
    v->format = format;
    if (format.width <= 0 || format.height <= 0 || format.scale < 1 || format.scale > 8 || format.fps <= 0 ||
        format.sample_rate < 8000) {
        error = "a video of that size cannot be made";
        free_writer(v);
        return nullptr;
    }
    // For a .gif acodec stays null and no sound encoder is opened. Video_audio and Video_close
    // then tell a silent file by its null aenc.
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
    if (pix == AV_PIX_FMT_YUV420P &&
        ((format.width * format.scale) % 2 || (format.height * format.scale) % 2)) {
        // It is the enlarged size that counts: a width of 401 is refused at scale 1 but passes at
        // scale 2, as 802. The palette format of .gif has no such rule.
        error = "a video of that size cannot be made";
        free_writer(v);
        return nullptr;
    }
    v->packet = ff.av_packet_alloc();
    v->apacket = ff.av_packet_alloc();
    // The order matters, and the first failure stops the chain: the encoders look at the
    // container's flags, and the file is created last.
    if (ff.avformat_alloc_output_context2(&v->out, nullptr, muxer, v->path.c_str()) < 0 || !v->out ||
        !open_video(v, vcodec, pix, error) || (acodec && !open_audio(v, acodec, error)) ||
        !start_file(v, error)) {
        // Read before free_writer deletes v. The file is removed only if it was opened here, so a
        // failure before that does not delete an older file of the same name.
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
    // The text is dropped; the caller learns of a failure from the false alone.
    std::string error;
    // A picture of the pool's: a fresh one each frame would be new memory
    // for the system to hand out, page by page, every 1/50 s.
    ff.av_frame_unref(v->vframe);
    // Taking a buffer from the pool for each frame keeps pictures the encoder still holds from
    // being drawn over. The unref above has also cleared the frame's fields, hence format and size
    // are set again below.
    v->vframe->buf[0] = ff.av_buffer_pool_get(v->vpool);
    if (!v->vframe->buf[0])
        return false;
    v->vframe->format = v->venc->pix_fmt;
    v->vframe->width = v->venc->width;
    v->vframe->height = v->venc->height;
    // Copies nothing: it only points the planes into the buffer and sets the row lengths, rounded
    // up to 64. A plane 800 wide gets rows of 832 bytes.
    if (ff.av_image_fill_arrays(v->vframe->data, v->vframe->linesize, v->vframe->buf[0]->data,
                                v->venc->pix_fmt, v->venc->width, v->venc->height, 64) < 0)
        return false;
    const Video_format &f = v->format;
    if (v->venc->pix_fmt == AV_PIX_FMT_PAL8) { // a palette frame: the picture and its palette go as they are
        auto *pal = reinterpret_cast<uint32_t *>(v->vframe->data[1]);
        // Each entry is a 32-bit number with alpha on top, here fully opaque: red 255, green 0,
        // blue 0 becomes 0xFFFF0000.
        for (int i = 0; i < 256; i++)
            pal[i] = 0xFF000000u | palette[i][0] << 16 | palette[i][1] << 8 | palette[i][2];
        // FFmpeg's GIF encoder loses the pixels of a colour that stands in the
        // palette more than once: each such pixel goes to the colour's first place.
        uint8_t first[256];
        bool repeated = false;
        for (int i = 0; i < 256; i++) {
            first[i] = uint8_t(i);
            for (int j = 0; j < i; j++)
                if (pal[j] == pal[i]) {
                    // The inner loop stops at the lowest match, so if entries 3, 9 and 12 hold one
                    // colour, pixels of 9 and 12 both become 3 and look the same as before.
                    first[i] = uint8_t(j);
                    repeated = true;
                    break;
                }
        }
        for (int y = 0; y < f.height; y++) {
            uint8_t *out = v->vframe->data[0] + std::ptrdiff_t(y) * v->vframe->linesize[0];
            const uint8_t *in = pixels + std::ptrdiff_t(y) * pitch;
            if (!repeated)
                std::memcpy(out, in, f.width);
            else
                for (int x = 0; x < f.width; x++)
                    out[x] = first[in[x]];
        }
    } else {
        to_yuv420(v->vframe, pixels, pitch, palette, f);
    }
    v->vframe->pts = v->vpts++;
    return encode(v, v->venc, v->vstream, v->vframe, error);
}

bool Video_audio(Video_writer *v, const int16_t *stereo, int frames)
{
    // Sound for a silent format is accepted and ignored, so the caller need not know which
    // container was chosen.
    if (!v->aenc || frames <= 0)
        return true;
    std::string error;
    // An upper bound that includes what the resampler still holds from earlier calls. The count
    // really made is n below.
    int out_max = ff.swr_get_out_samples(v->swr, frames);
    uint8_t **converted = nullptr;
    if (ff.av_samples_alloc_array_and_samples(&converted, nullptr, 2, out_max, v->aenc->sample_fmt, 0) < 0)
        return false;
    const uint8_t *in[1] = {reinterpret_cast<const uint8_t *>(stereo)};
    int n = ff.swr_convert(v->swr, converted, out_max, in, frames);
    bool ok = n >= 0 && ff.av_audio_fifo_write(v->fifo, reinterpret_cast<void **>(converted), n) == n;
    // The samples of all channels lie in one block that starts at converted[0], and the array of
    // pointers is a second allocation. The block goes first, as its address is in the array.
    ff.av_freep(&converted[0]);
    ff.av_freep(&converted);
    return ok && drain_audio(v, false, error);
}

bool Video_close(Video_writer *v, std::string &error)
{
    bool ok = true;
    if (v->aenc) {
        // What the resampler still holds, then the queue, then the encoder.
        uint8_t **rest = nullptr;
        // With no new input this asks how much the resampler still holds; the null input below
        // then draws it out. Without this step the last few samples of the sound would be missing.
        int out_max = ff.swr_get_out_samples(v->swr, 0);
        if (out_max > 0 &&
            ff.av_samples_alloc_array_and_samples(&rest, nullptr, 2, out_max, v->aenc->sample_fmt, 0) >= 0) {
            int n = ff.swr_convert(v->swr, rest, out_max, nullptr, 0);
            if (n > 0)
                ff.av_audio_fifo_write(v->fifo, reinterpret_cast<void **>(rest), n);
            ff.av_freep(&rest[0]);
            ff.av_freep(&rest);
        }
        // The null frame tells the encoder that no more input comes, so it gives out the packets
        // it kept back. If the drain fails, the flush is skipped and error keeps the first reason.
        ok = drain_audio(v, true, error) && encode(v, v->aenc, v->astream, nullptr, error);
    }
    ok = ok && encode(v, v->venc, v->vstream, nullptr, error);
    if (ok) {
        // Writes out the packets still waiting to be interleaved and completes the file's index,
        // so both encoders must be flushed before it and the file must still be open.
        int err = ff.av_write_trailer(v->out);
        if (err < 0) {
            error = "cannot write " + v->path + ": " + av_text(err);
            ok = false;
        }
    }
    // A write that failed earlier, on a full disk for example, leaves its code in the output
    // context, so this catches a loss that no call reported.
    if (ok && v->out->pb && (v->out->pb->error < 0)) {
        error = "cannot write " + v->path + ": " + av_text(v->out->pb->error);
        ok = false;
    }
    // Copied because free_writer deletes v, and the path is needed after the file is closed.
    std::string path = v->path;
    free_writer(v);
    if (!ok)
        unlink(path.c_str());
    return ok;
}

void Video_abandon(Video_writer *v)
{
    // The encoders are not flushed and no trailer is written, as the file is removed anyway. v
    // must not be used afterwards, nor may a frame or sound call still be running on it.
    std::string path = v->path;
    free_writer(v);
    unlink(path.c_str());
}
