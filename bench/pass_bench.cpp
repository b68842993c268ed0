// pass_bench.cpp -- what one match pass costs in the heaviest scene, against
// the floor of copying two 800 x 600 frames, and what building both sides'
// controls costs with two pads connected.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "arena/mapfile.h"
#include "arena/tiles.h"
#include "bench/headless.h"
#include "match/controls.h"
#include "match/loop.h"
#include "match/setup.h"
#include "match/state.h"
#include "shell/dialogs.h"
#include "sys/dialog.h"
#include "sys/sound.h"
#include "sys/pace.h"
#include "sys/pads.h"
#include "base/resources.h"
#include "tests/virtual_pad.h"

namespace {

const char *map_names[] = {"Cave.map", "Empty.map", "Nice.map", "Metal.map"};

// Adds up the cells of palikka as LoadMap and MapProgram leave them, so the grid is overwritten on
// each call: after the loop in set_up it holds the last name's arena, not the heaviest. The name
// is relative, so the working directory must already be the one with the maps.
int walls_in(const char *name)
{
    MAP = fopen(name, "r");
    LoadMap();
    MapProgram();
    int n = 0;
    for (auto &row : palikka)
        for (int w : row)
            n += w;
    return n;
}

// The scene as fill_the_sky leaves it, put back before each timed pass. The copies take their
// length from the live arrays, so these must keep the same sizes.
alus saved_ufo1, saved_ufo2;
missile saved_kaveri1[MISSILE_SLOTS], saved_kaveri2[MISSILE_SLOTS];
phasers saved_laser1[PHASER_SLOTS], saved_laser2[PHASER_SLOTS];

// Every missile slot within capacity and phaser slots 0..13 of both sides in
// flight, spread over the arena's floor.
void fill_the_sky()
{
    // Shared by all calls of next_floor, so the phasers carry on through the cells where the
    // missiles stopped instead of starting again on the same ones.
    int placed = 0;
    // Tries cells 0, 397, 794 and so on, modulo the cell count, until the 5 x 5 block around one
    // is free of walls. 397 is prime, so unless the count is a multiple of it, every cell comes up
    // before one repeats. The arena must have at least one such cell, or the search does not end.
    auto next_floor = [&](int &x, int &y) {
        for (;;) {
            int t = (placed++ * 397) % (MAP_ROWS * MAP_COLS);
            int r = t / MAP_COLS, c = t % MAP_COLS;
            bool clear = true;
            for (int dr = -2; dr <= 2; dr++)
                for (int dc = -2; dc <= 2; dc++) {
                    int rr = r + dr, cc = c + dc;
                    // Neighbours beyond the edge count as clear: for the corner cell 0 only 9 of
                    // the 25 are looked at.
                    if (rr >= 0 && rr < MAP_ROWS && cc >= 0 && cc < MAP_COLS && palikka[rr][cc])
                        clear = false;
                }
            if (clear) {
                x = c * TILE;
                y = r * TILE;
                return;
            }
        }
    };
    for (missile *g : {kaveri1, kaveri2}) {
        int cap = g == kaveri1 ? Missiles1 : Missiles2;
        for (int i = 0; i < cap; i++) {
            next_floor(g[i].x, g[i].y);
            g[i].viuh = 1;
            g[i].suunta = i % 16;
            // Sixteen directions, 16 angle steps apart: slot 0 gets -1, slot 3 gets 47.
            g[i].angle = g[i].suunta * 16 - 1;
            g[i].aika = 0;
        }
        // The number of shots for the whole array is written to its first element alone.
        g[0].ammuttu = cap;
    }
    for (phasers *g : {laser1, laser2}) {
        for (int i = 0; i < 14; i++) {
            next_floor(g[i].x, g[i].y);
            g[i].viuh = 1;
            // 5 and 16 share no factor, so the 14 phasers all get different directions: 0, 5, 10,
            // 15, 4 and so on.
            g[i].suunta = (i * 5) % 16;
            g[i].aika = 0;
        }
        g[0].ammuttu = 14;
    }
    saved_ufo1 = ufo1;
    saved_ufo2 = ufo2;
    memcpy(saved_kaveri1, kaveri1, sizeof kaveri1);
    memcpy(saved_kaveri2, kaveri2, sizeof kaveri2);
    memcpy(saved_laser1, laser1, sizeof laser1);
    memcpy(saved_laser2, laser2, sizeof laser2);
}

// Without this the shots would move on from pass to pass and the scene would not stay the full
// one. Only ships, missiles and phasers go back; whatever else a pass changes carries over.
void restore_the_sky()
{
    ufo1 = saved_ufo1;
    ufo2 = saved_ufo2;
    memcpy(kaveri1, saved_kaveri1, sizeof kaveri1);
    memcpy(kaveri2, saved_kaveri2, sizeof kaveri2);
    memcpy(laser1, saved_laser1, sizeof laser1);
    memcpy(laser2, saved_laser2, sizeof laser2);
}

bool set_up(const char *data_dir)
{
    if (!Headless_game(data_dir))
        return false;

    // The heaviest arena of the four.
    const char *heaviest = map_names[0];
    // Below any sum of walls, so even an empty arena replaces it; on a tie the earlier name stays.
    int most = -1;
    for (const char *name : map_names) {
        int n = walls_in(name);
        if (n > most) {
            most = n;
            heaviest = name;
        }
    }
    fprintf(stderr, "heaviest arena: %s, %d wall tiles\n", heaviest, most);
    red_alus = 9;   // Killer: seven missiles
    green_alus = 6; // Police: six
    // The counting read its own streams through MAP; the match gets a new one, at the start of the
    // file.
    map00 = fopen(heaviest, "r");
    NewGame_setup();
    // Both ships moving and turning the whole time.
    key[KEY_UP] = key[KEY_W] = 1;
    key[KEY_RIGHT] = key[KEY_A] = 1;
    // Has to come last: it reads palikka, Missiles1 and Missiles2 and copies the ships, which must
    // be those of this match by then.
    fill_the_sky();
    return true;
}

void BM_match_pass(benchmark::State &state)
{
    for (auto _ : state) {
        // Inside the timed loop, so the pass figure includes these copies.
        restore_the_sky();
        benchmark::DoNotOptimize(NewGame_pass());
    }
}

// Two of SDL's virtual pads, both sticks pushed and buttons held, as the
// first and second pad.
SDL_Joystick *pads[2];
bool attach_pads()
{
    if (!Sys_Pads_start())
        return false;
    for (SDL_Joystick *&js : pads) {
        js = Attach_virtual_pad();
        if (!js)
            return false;
        SDL_JoystickSetVirtualAxis(js, SDL_CONTROLLER_AXIS_LEFTX, 30000);
        SDL_JoystickSetVirtualButton(js, SDL_CONTROLLER_BUTTON_A, 1);
    }
    // SDL passes on a virtual pad's new values at its next joystick update, so the poll follows
    // the setting of both pads.
    Sys_Pads_poll();
    return Sys_Pad_connected(0) && Sys_Pad_connected(1);
}

void BM_build_controls_two_pads(benchmark::State &state)
{
    if (!attach_pads()) {
        state.SkipWithError("no virtual pads");
        return;
    }
    for (auto _ : state) {
        Read_controls();
        benchmark::DoNotOptimize(controls_held);
    }
    // Checked outside the timed loop; if the controls did not come through, the run is marked as
    // an error.
    if (!Held(0, C_RIGHT) || !Held(1, C_MISSILE))
        state.SkipWithError("the pads are not read");
}

void BM_two_frame_copies(benchmark::State &state)
{
    // 480,000 is 800 x 600 at one byte a pixel, so each iteration moves 960,000 bytes.
    std::vector<unsigned char> a(480000, 1), b(480000), c(480000);
    for (auto _ : state) {
        memcpy(b.data(), a.data(), a.size());
        benchmark::ClobberMemory();
        memcpy(c.data(), b.data(), b.size());
        benchmark::ClobberMemory();
    }
}

// Prints the usual table, then the pass against the floor.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_None) {}
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs) {
            // Leaves out the mean, median and other aggregates that repetitions add; of several
            // repetitions the last one's time is kept.
            if (r.run_type != Run::RT_Iteration)
                continue;
            if (r.benchmark_name().find("two_frame_copies") != std::string::npos)
                floor_ns = r.GetAdjustedCPUTime();
            else if (r.benchmark_name().find("match_pass") != std::string::npos)
                pass_ns = r.GetAdjustedCPUTime();
            else if (r.benchmark_name().find("build_controls") != std::string::npos)
                controls_ns = r.GetAdjustedRealTime();
        }
    }
    // Nanoseconds as long as the benchmarks keep the library's default unit. Zero means the
    // benchmark gave no time, and main then leaves out the line that needs it.
    double floor_ns = 0, pass_ns = 0, controls_ns = 0;
};

} // namespace

BENCHMARK(BM_two_frame_copies);
BENCHMARK(BM_match_pass);
// After the match pass: the pads stay connected from here on.
BENCHMARK(BM_build_controls_two_pads);

int main(int argc, char **argv)
{
    const char *dir = getenv("VENNAROIKKA_DATA");
    if (!set_up(dir ? dir : VENNAROIKKA_DATA_DIR)) {
        fprintf(stderr, "cannot load the game's files\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A filter on the command line may leave out either one. A pass of 150,000 ns against a floor
    // of 50,000 ns prints as 150.0 us, 50.0 us and ratio 3.00.
    if (reporter.floor_ns > 0 && reporter.pass_ns > 0)
        printf("match pass %.1f us, two-frame copy %.1f us, ratio %.2f\n", reporter.pass_ns / 1000,
               reporter.floor_ns / 1000, reporter.pass_ns / reporter.floor_ns);
    if (reporter.controls_ns > 0)
        printf("both sides' controls with two pads %.2f us\n", reporter.controls_ns / 1000);
    benchmark::Shutdown();
    return 0;
}
