// replay_play_bench.cpp -- what the game's replays cost and give, on the
// real data files: the recorder's time a pass and the bytes a minute of a
// five-minute match of two busy players, then that replay played again
// headless (the speed of --verify, with and without drawing) and the time
// of 10-second jumps back and forth in it.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <sys/stat.h>

#include "base/output.h"
#include "base/resources.h"
#include "base/selections.h"
#include "bench/headless.h"
#include "match/controls.h"
#include "match/loop.h"
#include "match/setup.h"
#include "replay/player.h"
#include "replay/recorder.h"

namespace {

using Clock = std::chrono::steady_clock;
double seconds_since(Clock::time_point t)
{
    return std::chrono::duration<double>(Clock::now() - t).count();
}

// Two players turning and thrusting, a change every few passes; they fire
// seldom, so that the match lasts its five minutes.
std::mt19937 pilots(25);
void busy_pilots()
{
    static int held[2][CONTROL_COUNT] = {};
    for (int side = 0; side < 2; side++) {
        if (pilots() % 100 < 30) {
            const int c = int(pilots() % 4); // left, right, thrust, reverse
            held[side][c] = !held[side][c];
        }
        held[side][C_PHASER] = pilots() % 400 == 0;
        for (int c = 0; c < CONTROL_COUNT; c++)
            controls_held[side][c] = held[side][c];
    }
}

} // namespace

int main()
{
    if (!Headless_game(VENNAROIKKA_DATA_DIR)) {
        fprintf(stderr, "replay_play_bench: the game's files are not in %s\n", VENNAROIKKA_DATA_DIR);
        return 1;
    }
    char folder[] = "/tmp/replay-play-bench-XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    map00 = fopen("Cave.map", "r");
    arena_choice = 0;
    tormays = 2;
    info_box = 1;
    NewGame_setup();
    controls_hook = busy_pilots;
    match_output = {false, false};

    const uint32_t five_minutes = 5 * 60 * 100;
    Recorder_install(true, 0, folder);
    match_hooks.set_up();
    double recording = 0;
    uint32_t passes = 0;
    bool going_on = true;
    while (going_on && passes < five_minutes) {
        going_on = NewGame_pass();
        const auto t = Clock::now();
        match_hooks.played();
        recording += seconds_since(t);
        passes++;
    }
    match_hooks.ended(going_on ? MATCH_ESCAPED : MATCH_OVER);
    controls_hook = nullptr;
    const std::string path = Recorder_last_path();
    struct stat st;
    if (path.empty() || stat(path.c_str(), &st) != 0)
        return 1;
    printf("a match of %u passes (%.1f minutes) recorded\n", passes, passes / 6000.0);
    printf("recording: %.3f us a pass (the controls, the hotkeys, a checksum every 100 passes, a part "
           "written every 500)\n",
           recording * 1e6 / passes);
    printf("file: %lld bytes, %.0f bytes a minute of play\n", (long long)st.st_size,
           st.st_size / (passes / 6000.0));

    ReplayPlayer p;
    std::string message;
    if (!p.open(path, message) || !p.set_up(message)) {
        fprintf(stderr, "replay_play_bench: %s\n", message.c_str());
        return 1;
    }
    auto t = Clock::now();
    while (p.step(false, false)) {
    }
    const double headless = seconds_since(t);
    printf("played again without drawing (as --verify): %.0f passes a second, %s\n", p.pass() / headless,
           p.agrees() ? "every checksum agrees" : "IT DIFFERS");
    p.set_up(message);
    t = Clock::now();
    while (p.step(true, false)) {
    }
    const double drawn = seconds_since(t);
    printf("played again drawing every frame: %.0f passes a second\n", p.pass() / drawn);

    // Jumps as the watcher makes them, all snapshots kept (the replay was played through).
    const uint32_t jump = 1000;
    double back = 0, forth = 0, worst_back = 0;
    int jumps = 0;
    for (uint32_t at = 2 * jump; at + jump <= p.total(); at += 1337) {
        p.seek(at, true);
        t = Clock::now();
        p.seek(at - jump, true);
        const double b = seconds_since(t);
        t = Clock::now();
        p.seek(at, true);
        forth += seconds_since(t);
        back += b;
        worst_back = std::max(worst_back, b);
        jumps++;
    }
    printf("10 s jumps, %d of each: back %.2f ms on average (at most %.2f ms), forward %.2f ms on average; "
           "a snapshot every %u passes\n",
           jumps, back * 1e3 / jumps, worst_back * 1e3, forth * 1e3 / jumps, p.snapshot_every());
    unlink(path.c_str());
    rmdir(folder);
    return 0;
}
