// state_bench.cpp -- what the match state weighs and what saving, restoring,
// checksumming and writing it as bytes cost, mid-match on the heaviest arena
// with a hunter flying Green. Prints figures; it tests nothing.
#include <benchmark/benchmark.h>

#include <allegro.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/headless.h"
#include "match/hunter.h"
#include "match/loop.h"
#include "match/setup.h"
#include "base/snapshot.h"
#include "match/state.h"
#include "shell/dialogs.h"
#include "base/resources.h"

namespace {

// The warmed-up match, once as a snapshot and once as bytes. set_up fills both before any
// benchmark runs, and the restore and byte benchmarks take their input from here.
Snapshot saved;
std::vector<unsigned char> bytes;

bool set_up(const char *data_dir)
{
    if (!Headless_game(data_dir))
        return false;
    map00 = fopen("Cave.map", "r");
    arena_choice = 0;
    BotGame_setup(SKILL_HARD);
    Hunter_start(Green, SKILL_HARD, 7);
    // Pressed once and never released here, so the keys stay down through all 500 passes.
    key[KEY_UP] = key[KEY_RIGHT] = key[KEY_ENTER] = 1;
    for (int i = 0; i < 500; i++)
        BotGame_pass();
    // Taken only after the passes, so the snapshot holds a match under way; the bytes come from
    // the same snapshot.
    Match_save(saved);
    bytes = Snapshot_bytes(saved);
    return true;
}

void BM_save(benchmark::State &state)
{
    static Snapshot s;
    for (auto _ : state) {
        Match_save(s);
        // Makes the compiler treat the written memory as read, so the save can't be dropped as
        // dead work.
        benchmark::ClobberMemory();
    }
}

void BM_restore(benchmark::State &state)
{
    for (auto _ : state) {
        // Writes over the live match, so the checksum benchmark registered after this one hashes
        // the restored state.
        Match_restore(saved);
        benchmark::ClobberMemory();
    }
}

void BM_checksum(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Match_checksum());
}

void BM_to_bytes(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Snapshot_bytes(saved));
}

void BM_from_bytes(benchmark::State &state)
{
    static Snapshot s;
    // The target is reused, so what is timed is reading into an existing snapshot.
    for (auto _ : state)
        benchmark::DoNotOptimize(Snapshot_from_bytes(bytes.data(), bytes.size(), s));
}

} // namespace

BENCHMARK(BM_save);
BENCHMARK(BM_restore);
BENCHMARK(BM_checksum);
BENCHMARK(BM_to_bytes);
BENCHMARK(BM_from_bytes);

int main(int argc, char **argv)
{
    const char *dir = getenv("VENNAROIKKA_DATA");
    // Comes before the sizes are printed, because bytes.size() is 0 until set_up has filled it.
    if (!set_up(dir ? dir : VENNAROIKKA_DATA_DIR)) {
        fprintf(stderr, "cannot load the game's files\n");
        return 1;
    }
    printf("match state %zu bytes (the hunters %zu, the walls %zu, rand() %zu); bytes form %zu\n",
           sizeof(MatchState), sizeof the_match.hunters, sizeof the_match.palikka,
           sizeof the_match.rand_state, bytes.size());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
