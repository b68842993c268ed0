// export.cpp -- a replayed match made into a video file with its sounds.
#include "replay/export.h"

#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "replay/progress.h"
#include "sys/mixer.h"
#include "sys/signals.h"
#include "sys/sound.h"
#include "sys/video.h"

namespace {

// The mixer the passes' sounds go to while the export runs.
Mixer *export_mixer = nullptr;

void mix_sound(SAMPLE *spl, int vol, int pan, int freq)
{
    if (export_mixer && spl)
        export_mixer->play(spl, vol, pan, freq);
}

// The frame as the window shows it: the library's own 6-bit to 8-bit scale.
void palette_of(const RGB *in, uint8_t out[256][3])
{
    // The mask keeps each index within the table's 64 entries.
    for (int i = 0; i < 256; i++) {
        out[i][0] = uint8_t(_rgb_scale_6[in[i].r & 63]);
        out[i][1] = uint8_t(_rgb_scale_6[in[i].g & 63]);
        out[i][2] = uint8_t(_rgb_scale_6[in[i].b & 63]);
    }
}

// The frames on their way to the encoder, which runs on a thread of its own
// while the next passes play and their sound is encoded.
class FrameQueue {
public:
    // One slot of the ring. It carries its own palette because the match's palette may have
    // changed by the time the encoder gets to it.
    struct Frame {
        std::vector<uint8_t> pixels;
        uint8_t palette[256][3];
    };
    FrameQueue(Video_writer *v, int width, int height) : v_(v), width_(width)
    {
        for (Frame &f : frames_)
            f.pixels.resize(size_t(width) * height);
        // Started last, when the slots have their size and the other members are set, since the
        // thread uses them at once.
        encoder_ = std::thread([this] { encode_all(); });
    }
    ~FrameQueue() { finish(); }
    // The frame to fill next, once the encoder has let it go.
    Frame &next()
    {
        std::unique_lock<std::mutex> hold(lock_);
        changed_.wait(hold, [this] { return queued_ < FRAMES; });
        // The slot is filled without the lock. That works because it is not counted in queued_
        // until push(), so the encoder does not look at it; it also means one thread only may fill
        // frames, with a push() after each next(). With first_ 6 and queued_ 3 the slot is 9 % 8 =
        // 1.
        return frames_[(first_ + queued_) % FRAMES];
    }
    void push()
    {
        std::lock_guard<std::mutex> hold(lock_);
        queued_++;
        changed_.notify_all();
    }
    // Every frame encoded; false when one could not be.
    bool finish()
    {
        {
            // The lock is let go before the join, as the encoder needs it to see closed_ and
            // return.
            std::lock_guard<std::mutex> hold(lock_);
            closed_ = true;
            changed_.notify_all();
        }
        // After the first call there is nothing left to join, so the destructor may call this
        // again.
        if (encoder_.joinable())
            encoder_.join();
        return !failed_;
    }
    bool failed()
    {
        std::lock_guard<std::mutex> hold(lock_);
        return failed_;
    }

private:
    static constexpr size_t FRAMES = 8;
    void encode_all()
    {
        for (;;) {
            std::unique_lock<std::mutex> hold(lock_);
            changed_.wait(hold, [this] { return queued_ > 0 || closed_; });
            // The wait ends with an empty queue only when it is closed, so frames still queued at
            // closing are taken first.
            if (queued_ == 0)
                return;
            Frame &f = frames_[first_];
            // Encoding runs without the lock so that the player can fill other slots meanwhile.
            // The slot stays counted in queued_ until the encoder is done, which keeps next() from
            // handing it out.
            hold.unlock();
            const bool ok = failed_ || Video_frame(v_, f.pixels.data(), width_, f.palette);
            hold.lock();
            failed_ = !ok;
            first_ = (first_ + 1) % FRAMES;
            queued_--;
            changed_.notify_all();
        }
    }
    Video_writer *v_;
    int width_;
    Frame frames_[FRAMES];
    size_t first_ = 0, queued_ = 0;
    bool closed_ = false, failed_ = false;
    std::mutex lock_;
    std::condition_variable changed_;
    std::thread encoder_;
};

long long file_size(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? (long long)st.st_size : 0;
}

} // namespace

bool Export_video(PassSource &source, const std::string &path, int scale, ExportProgress *progress,
                  ExportFigures &figures, std::string &error)
{
    const auto began = std::chrono::steady_clock::now();
    auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    };
    // Checked before the video is opened, so a refusal here creates no file. The rows are copied
    // below as one byte a pixel, which only holds at 8 bits.
    BITMAP *frame = source.frame();
    if (!frame || bitmap_color_depth(frame) != 8) {
        error = "the match has no 8-bit frame to export";
        return false;
    }
    Video_format format;
    format.width = frame->w;
    format.height = frame->h;
    format.scale = scale;
    format.fps = EXPORT_FPS;
    format.sample_rate = EXPORT_SAMPLE_RATE;
    Video_writer *v = Video_open(path.c_str(), format, error);
    if (!v)
        return false;

    const int voices = get_config_int("sound", "digi_voices", 0);
    Mixer mixer(EXPORT_SAMPLE_RATE, voices > 0 ? voices : Mixer::DEFAULT_VOICES);
    // With no volume in the settings the -1 leaves the mixer at its own.
    const int volume = get_config_int("sound", "digi_volume", -1);
    if (volume >= 0)
        mixer.set_volume(volume);
    mixer.set_flip_pan(get_config_int("sound", "flip_pan", 0) != 0);
    // The hook is a global, so the one in place is kept and put back after the loop.
    void (*kept_hook)(SAMPLE *, int, int, int) = Sys_sound_hook;
    export_mixer = &mixer;
    Sys_sound_hook = mix_sound;

    // The last frame shown, whole and in one piece, with its palette.
    std::vector<uint8_t> shown(size_t(frame->w) * frame->h, 0);
    uint8_t palette[256][3] = {};
    // Two values a sample, left and right: 882 for the 441 samples of a pass.
    std::vector<int16_t> sound(size_t(EXPORT_SAMPLES_A_PASS) * 2);
    // The source may already be partway through, so progress is counted from here.
    const uint32_t first = source.pass(), total = source.total();
    bool ok = true, stopped = false;
    figures = ExportFigures();
    FrameQueue queue(v, frame->w, frame->h);
    while (ok && source.pass() < total) {
        if (Sys_quit_signal()) { // Ctrl-C: no half-made file is left
            stopped = true;
            break;
        }
        const uint32_t pass = source.pass() + 1;
        // The passes numbered 1, 3, 5 and so on become frames; the ones between give only sound.
        const bool framed = (pass - 1) % EXPORT_PASSES_A_FRAME == 0;
        // A source that runs out before total ends the loop with ok still set, and what was played
        // is closed as a finished video.
        if (!source.step(framed))
            break;
        // The sounds a pass starts reach the mixer during step(), so its share of sound is
        // rendered after it.
        mixer.render(sound.data(), EXPORT_SAMPLES_A_PASS);
        ok = Video_audio(v, sound.data(), EXPORT_SAMPLES_A_PASS) && !queue.failed();
        if (framed && ok) {
            if (source.shown()) {
                // Copied row by row through the line pointers, as a bitmap's rows need not follow
                // one another in memory.
                for (int y = 0; y < frame->h; y++)
                    memcpy(&shown[size_t(y) * frame->w], frame->line[y], size_t(frame->w));
                palette_of(source.palette(), palette);
            }
            FrameQueue::Frame &f = queue.next();
            f.pixels = shown;
            memcpy(f.palette, palette, sizeof palette);
            queue.push();
            figures.frames++;
        }
        figures.passes++;
        if (progress)
            progress->show(source.pass() - first, total - first, elapsed());
    }
    // finish() stands first so that it runs even when ok is already false. The encoder's thread
    // uses v and must have ended before v is closed or abandoned.
    ok = queue.finish() && ok;
    // The mixer is a local, so the hook and the pointer must let go of it before returning.
    Sys_sound_hook = kept_hook;
    export_mixer = nullptr;
    if (progress)
        progress->finish();
    if (!ok || stopped) {
        Video_abandon(v);
        error = stopped ? "stopped before the end" : "cannot write " + path;
        return false;
    }
    if (!Video_close(v, error))
        return false;
    figures.seconds = elapsed();
    // Measured after the close, when the file is complete.
    figures.bytes = file_size(path);
    return true;
}
