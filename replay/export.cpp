// export.cpp -- a replayed match made into a video file with its sounds.
#include "replay/export.h"

#include <sys/stat.h>

#include <chrono>
#include <cstring>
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
    for (int i = 0; i < 256; i++) {
        out[i][0] = uint8_t(_rgb_scale_6[in[i].r & 63]);
        out[i][1] = uint8_t(_rgb_scale_6[in[i].g & 63]);
        out[i][2] = uint8_t(_rgb_scale_6[in[i].b & 63]);
    }
}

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
    auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count(); };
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
    const int volume = get_config_int("sound", "digi_volume", -1);
    if (volume >= 0)
        mixer.set_volume(volume);
    mixer.set_flip_pan(get_config_int("sound", "flip_pan", 0) != 0);
    void (*kept_hook)(SAMPLE *, int, int, int) = Sys_sound_hook;
    export_mixer = &mixer;
    Sys_sound_hook = mix_sound;

    // The last frame shown, whole and in one piece, with its palette.
    std::vector<uint8_t> shown(size_t(frame->w) * frame->h, 0);
    uint8_t palette[256][3] = {};
    std::vector<int16_t> sound(size_t(EXPORT_SAMPLES_A_PASS) * 2);
    const uint32_t first = source.pass(), total = source.total();
    bool ok = true, stopped = false;
    figures = ExportFigures();
    while (ok && source.pass() < total) {
        if (Sys_quit_signal()) { // Ctrl-C: no half-made file is left
            stopped = true;
            break;
        }
        const uint32_t pass = source.pass() + 1;
        const bool framed = (pass - 1) % EXPORT_PASSES_A_FRAME == 0;
        if (!source.step(framed))
            break;
        mixer.render(sound.data(), EXPORT_SAMPLES_A_PASS);
        ok = Video_audio(v, sound.data(), EXPORT_SAMPLES_A_PASS);
        if (framed && ok) {
            if (source.shown()) {
                for (int y = 0; y < frame->h; y++)
                    memcpy(&shown[size_t(y) * frame->w], frame->line[y], size_t(frame->w));
                palette_of(source.palette(), palette);
            }
            ok = Video_frame(v, shown.data(), frame->w, palette);
            figures.frames++;
        }
        figures.passes++;
        if (progress)
            progress->show(source.pass() - first, total - first, elapsed());
    }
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
    figures.bytes = file_size(path);
    return true;
}
