// net_bench.cpp -- online matches between two processes through the real
// network code, hunter against hunter on Cave at the game's pace, through a
// relay on 127.0.0.1 that delays, jitters and loses packets. Prints, per
// round trip and loss: desyncs, passes re-run per frame, waits, the CPU time
// of the frame with the largest re-run and the bytes each way. Tests nothing.
// Usage: net_bench [MATCHES [PASSES [ROUND_TRIP_MS LOSS_PERCENT]]]: one setting
// alone when the last two are given.
#include <allegro.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/resources.h"
#include "base/selections.h"
#include "bench/headless.h"
#include "match/hunter.h"
#include "match/setup.h"
#include "match/state.h"
#include "tests/netplay.h"

namespace {

struct Sum {
    long desyncs = 0, failed = 0, frames = 0, reruns = 0, most = 0, waits = 0, syncs = 0;
    long hist[64] = {0};
    double worst_us = 0, seconds = 0, host_out = 0, joiner_out = 0;
};

long p99(const long hist[64], long frames)
{
    long seen = 0;
    for (int i = 0; i < 64; i++) {
        seen += hist[i];
        if (seen * 100 >= frames * 99)
            return i;
    }
    return 63;
}

} // namespace

int main(int argc, char **argv)
{
    // The host tells a pipe that its player is in, which only a test with a
    // third party reads: unread, the write must not end the host.
    signal(SIGPIPE, SIG_IGN);
    const int matches = argc > 1 ? atoi(argv[1]) : 2;
    const unsigned passes = argc > 2 ? unsigned(atoi(argv[2])) : 1500;
    if (!Headless_game(VENNAROIKKA_DATA_DIR)) {
        fprintf(stderr, "net_bench: the game's files are not in %s\n", VENNAROIKKA_DATA_DIR);
        return 1;
    }
    map00 = fopen("Cave.map", "r");
    arena_choice = 0;
    printf("%d matches of %u passes a setting, hunter (hard) against hunter, 100 passes a second,\n"
           "through a relay on 127.0.0.1 (jitter 0..10 ms added each way; loss each way)\n\n",
           matches, passes);
    printf("%6s %5s | %7s %6s | %12s %4s %4s | %9s %9s | %11s | %9s %9s\n", "rtt ms", "loss", "desyncs",
           "failed", "re-run mean", "p99", "max", "waits/min", "syncs/min", "worst frame", "host B/s",
           "join B/s");
    std::vector<int> trips = {0, 60, 150, 250};
    std::vector<double> losses = {0.0, 0.02, 0.05};
    if (argc > 4) {
        trips = {atoi(argv[3])};
        losses = {atof(argv[4]) / 100};
    }
    for (int rtt : trips) {
        for (double loss : losses) {
            Sum sum;
            for (int m = 0; m < matches; m++) {
                ufo1.voitot = ufo2.voitot = 0;
                NewGame_setup();
                TwoProcessMatch how;
                how.relay = true;
                how.round_trip_ms = rtt;
                how.jitter_ms = 10;
                how.relay_loss = loss;
                how.passes = passes;
                how.tick_us = 10000;
                how.skill = SKILL_HARD;
                how.seed = unsigned(m + 1);
                NetResult r[2];
                std::string third;
                if (!Play_two_processes(how, r, third) || r[0].error[0] || r[1].error[0]) {
                    sum.failed++;
                    fprintf(stderr,
                            "  rtt %d loss %.2f match %d: %s / %s (after %ld / %ld passes, %.1f / %.1f s)\n",
                            rtt, loss, m, r[0].error, r[1].error, r[0].passes, r[1].passes, r[0].seconds,
                            r[1].seconds);
                    continue;
                }
                if (r[0].checksum != r[1].checksum || r[0].ended == int(NetEnd::Desync) ||
                    r[1].ended == int(NetEnd::Desync))
                    sum.desyncs++;
                for (const NetResult &s : r) {
                    for (int i = 0; i < 64; i++) {
                        sum.hist[i] += s.rerun_hist[i];
                        sum.frames += s.rerun_hist[i];
                    }
                    sum.reruns += s.reruns;
                    sum.most = std::max(sum.most, s.most_rerun);
                    sum.waits += s.waits;
                    sum.syncs += s.syncs;
                    sum.worst_us = std::max(sum.worst_us, s.worst_frame_us);
                    sum.seconds += s.seconds;
                }
                sum.host_out += r[0].bytes_out / r[0].seconds;
                sum.joiner_out += r[1].bytes_out / r[1].seconds;
            }
            const long played = matches - sum.failed;
            const double minutes = sum.seconds / 60;
            printf("%6d %4.0f%% | %7ld %6ld | %12.2f %4ld %4ld | %9.1f %9.1f | %8.0f us | %9.0f %9.0f\n", rtt,
                   loss * 100, sum.desyncs, sum.failed, sum.frames ? double(sum.reruns) / sum.frames : 0,
                   p99(sum.hist, sum.frames), sum.most, minutes > 0 ? sum.waits / minutes : 0,
                   minutes > 0 ? sum.syncs / minutes : 0, sum.worst_us, played ? sum.host_out / played : 0,
                   played ? sum.joiner_out / played : 0);
            fflush(stdout);
        }
    }
    return 0;
}
