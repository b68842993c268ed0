// sound_bench.cpp -- what mixing the game's sounds costs: the processor time
// of each fill of the sound device for as many voices as can sound, the cost
// of starting a sound, and the device's own fill size where one opens.
// Prints figures; it tests nothing.
#include <allegro.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include "sys/mixer.h"
#include "sys/sound.h"

namespace {

double cpu_us()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

constexpr int RATE = 44100, FRAMES = 512;

// The game's samples that sound in a match: the shots' and the voices'.
std::vector<SAMPLE *> samples;

bool load(const char *dir)
{
    if (chdir(dir) != 0)
        return false;
    for (const char *name : {"sound01.dat", "sound02.dat"}) {
        DATAFILE *df = load_datafile(name);
        if (!df)
            return false;
        for (int i = 0; df[i].type != DAT_END; i++)
            if (df[i].type == DAT_SAMPLE)
                samples.push_back(static_cast<SAMPLE *>(df[i].dat));
    }
    return !samples.empty();
}

// Microseconds of processor time per fill of FRAMES frames with n voices
// always sounding (each restarted as it ends), the median of five runs of
// ten seconds of sound each.
double fill_us(int n, int freq)
{
    std::vector<double> runs;
    std::vector<int16_t> out(FRAMES * 2);
    for (int run = 0; run < 5; run++) {
        Mixer m(RATE, std::max(n, 1));
        size_t next = 0;
        const int fills = 10 * RATE / FRAMES;
        double spent = 0;
        for (int f = 0; f < fills; f++) {
            while (m.playing() < n)
                m.play(samples[next++ % samples.size()], 500, 128, freq);
            const double t0 = cpu_us();
            m.render(out.data(), FRAMES);
            spent += cpu_us() - t0;
        }
        runs.push_back(spent / fills);
    }
    std::sort(runs.begin(), runs.end());
    return runs[2];
}

} // namespace

int main(int argc, char **argv)
{
    install_allegro(SYSTEM_NONE, &errno, atexit);
    if (!load(argc > 1 ? argv[1] : VENNAROIKKA_DATA_DIR)) {
        fprintf(stderr, "sound_bench: the game's sound files are missing\n");
        return 1;
    }
    unsigned long longest = 0, total = 0;
    for (SAMPLE *s : samples) {
        longest = std::max(longest, s->len);
        total += s->len;
    }
    printf("%zu samples of the game, %lu frames at most (%.2f s at %d Hz), %lu frames in all\n",
           samples.size(), longest, double(longest) / samples[0]->freq, samples[0]->freq, total);

    const double fill_ms = 1000.0 * FRAMES / RATE;
    printf("\nmixing at %d Hz, fills of %d frames (%.1f ms of sound each):\n", RATE, FRAMES, fill_ms);
    printf("%8s %6s %12s %14s\n", "voices", "freq", "us a fill", "% of a core");
    for (int n : {0, 1, 2, 4, 8, 16, 64})
        for (int freq : {1000, 1370}) {
            const double us = fill_us(n, freq);
            printf("%8d %6d %12.2f %14.3f\n", n, freq, us, 100.0 * us / (fill_ms * 1000.0));
        }

    // Starting a sound copies it: the longest of the game's samples, on a full mixer.
    SAMPLE *big = *std::max_element(samples.begin(), samples.end(),
                                    [](SAMPLE *a, SAMPLE *b) { return a->len < b->len; });
    Mixer m(RATE);
    const int plays = 2000;
    const double t0 = cpu_us();
    for (int i = 0; i < plays; i++)
        m.play(big, 500, 128, 1000);
    printf("\nstarting the longest sample: %.2f us each\n", (cpu_us() - t0) / plays);

    // The device this machine gives (SDL_AUDIODRIVER picks another).
    if (Sys_Sound_open() == 0 && Sys_Sound_playing()) {
        printf("\nthe sound device: %d Hz, fills of %d frames (%.1f ms)\n", Sys_Sound_rate(),
               Sys_Sound_frames(), 1000.0 * Sys_Sound_frames() / Sys_Sound_rate());
        // The whole program's processor time over five seconds with the device
        // open: in silence, then with a shot's sound started every 0.1 s.
        for (int busy = 0; busy < 2; busy++) {
            rusage r0, r1;
            getrusage(RUSAGE_SELF, &r0);
            for (int i = 0; i < 50; i++) {
                if (busy)
                    Sys_PlaySample(samples[size_t(i) % samples.size()], 500, 128, 1000);
                usleep(100000);
            }
            getrusage(RUSAGE_SELF, &r1);
            const double us =
                (r1.ru_utime.tv_sec - r0.ru_utime.tv_sec + r1.ru_stime.tv_sec - r0.ru_stime.tv_sec) * 1e6 +
                (r1.ru_utime.tv_usec - r0.ru_utime.tv_usec + r1.ru_stime.tv_usec - r0.ru_stime.tv_usec);
            printf("%s: %.3f %% of a core\n", busy ? "a sound every 0.1 s" : "silent", 100.0 * us / 5e6);
        }
    } else
        printf("\nno sound device here\n");
    Sys_Sound_close();
    return 0;
}
