// replay_bench.cpp -- what recording a pass costs (the controls, a checksum
// every 100 passes, a part appended to a file every 500), and what reading a
// three-minute replay and looking up each pass's controls cost.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "replay/encoder.h"
#include "replay/reader.h"
#include "replay/writer.h"

namespace {

// Two busy players: 60 controls pressed or let go a second.
std::vector<uint16_t> busy_passes(size_t n)
{
    std::mt19937 random(25);
    std::vector<uint16_t> passes(n);
    uint16_t held = 0;
    for (uint16_t &c : passes) {
        if (random() % 100 < 60)
            held = uint16_t(held ^ 1u << (random() % 12));
        c = held;
    }
    return passes;
}

ReplayHeader header()
{
    ReplayHeader h;
    h.game_version = "1.2";
    h.red_name = "Red";
    h.green_name = "Green";
    h.files = {{"Cave.map", 4862, 1}, {"pictures.dat", 90210, 2}, {"ship.dat", 3000, 3}};
    return h;
}

void RecordPass(benchmark::State &state)
{
    const std::vector<uint16_t> passes = busy_passes(100000);
    char path[] = "/tmp/replay-bench-XXXXXX";
    const int fd = mkstemp(path);
    ReplayWriter *w = new ReplayWriter;
    w->start_on(fd, path, header());
    uint32_t pass = 0;
    for (auto _ : state) {
        w->pass(passes[pass % passes.size()]);
        if (++pass % 100 == 0)
            w->check(pass);
        // A match of 100 000 passes at most, then a new one.
        if (pass % 100000 == 0) {
            state.PauseTiming();
            w->finish(REPLAY_OVER, 2, 0);
            delete w;
            w = new ReplayWriter;
            w->start_on(open(path, O_WRONLY | O_TRUNC), path, header());
            state.ResumeTiming();
        }
    }
    delete w;
    unlink(path);
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(RecordPass);

// A three-minute match read whole, then each pass's controls looked up.
void ReadThreeMinutes(benchmark::State &state)
{
    const uint32_t three_minutes = 18000;
    Replay r;
    r.header = header();
    const std::vector<uint16_t> passes = busy_passes(three_minutes);
    for (uint32_t p = 1; p <= three_minutes; p++) {
        if (passes[p - 1] != (r.changes.empty() ? 0 : r.changes.back().controls))
            r.changes.push_back({p, passes[p - 1]});
        if (p % 100 == 0)
            r.checks.push_back({p, p * 0x9e3779b97f4a7c15ull});
    }
    r.passes = three_minutes;
    r.end = REPLAY_OVER;
    const std::vector<uint8_t> bytes = Replay_encode(r);
    for (auto _ : state) {
        Replay read;
        std::string message;
        Replay_parse(bytes.data(), bytes.size(), read, message);
        unsigned sum = 0;
        for (uint32_t p = 1; p <= read.passes; p++)
            sum += read.controls(p);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * three_minutes);
    state.counters["file_bytes"] = double(bytes.size());
}
BENCHMARK(ReadThreeMinutes);

} // namespace

BENCHMARK_MAIN();
