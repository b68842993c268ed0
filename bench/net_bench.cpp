// net_bench.cpp -- online matches between two processes through the real
// network code, hunter against hunter on Cave at the game's pace, through a
// relay on 127.0.0.1 that delays, jitters and loses packets, or between
// network namespaces that bench/net_setting.sh joins by a slow, lossy wire.
// Prints, per round trip and loss: desyncs, passes re-run per frame, waits,
// the CPU time of the frame with the largest re-run and the bytes each way.
// Tests nothing.
// Usage: net_bench [MATCHES [PASSES [ROUND_TRIP_MS LOSS_PERCENT]]]: one setting
// alone when the last two are given.
//        net_bench --netns PREFIX PAIRS MATCHES PASSES ROUND_TRIP_MS LOSS_PERCENT:
// the matches played PAIRS at a time, pair i's host in namespace PREFIXh<i> at
// 10.77.0.<4i+1>, its joiner in PREFIXj<i>; the two given figures are only
// printed (the wire between them has them).
#include <allegro.h>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "base/resources.h"
#include "base/selections.h"
#include "bench/headless.h"
#include "match/hunter.h"
#include "match/setup.h"
#include "match/state.h"
#include "net/online.h"
#include "net/session.h"
#include "tests/netplay.h"

namespace {

// The totals of one setting. Both sides of a match are added in, so frames and seconds grow by two
// sides' worth for each match. hist[i] counts the frames that re-ran i passes.
struct Sum {
    long desyncs = 0, failed = 0, frames = 0, reruns = 0, most = 0, waits = 0, syncs = 0;
    long hist[64] = {0};
    // host_out and joiner_out add up each match's bytes per second, not its bytes; print_row
    // divides them by the matches played.
    double worst_us = 0, seconds = 0, host_out = 0, joiner_out = 0;
};

// The smallest i for which buckets 0 to i hold at least 99% of the frames, compared in whole
// numbers. With 1000 frames, 985 in bucket 0 and 10 in bucket 1, 98500 falls short of 99000 and
// 99500 reaches it, so the result is 1. No frames give 0.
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

// Takes a match that ended without an error; r[0] is the host, r[1] the joiner. A match counts as
// one desync at most, whether the final checksums differ, one side noticed it or both did.
void add(Sum &sum, const NetResult r[2])
{
    if (r[0].checksum != r[1].checksum || r[0].ended == int(NetEnd::Desync) ||
        r[1].ended == int(NetEnd::Desync))
        sum.desyncs++;
    for (int side = 0; side < 2; side++) {
        const NetResult &s = r[side];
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

void print_header()
{
    printf("%6s %5s | %7s %6s | %12s %4s %4s | %9s %9s | %11s | %9s %9s\n", "rtt ms", "loss", "desyncs",
           "failed", "re-run mean", "p99", "max", "waits/min", "syncs/min", "worst frame", "host B/s",
           "join B/s");
}

// loss is a fraction here, 0.05 for 5%. The seconds are those of both sides, so the rates per
// minute are a side's: two sides of 15 s with 3 waits each give 6 waits in 0.5 minutes, 12 a
// minute. The divisors are checked, so a setting whose matches all failed prints zeros.
void print_row(int rtt, double loss, int matches, const Sum &sum)
{
    const long played = matches - sum.failed;
    const double minutes = sum.seconds / 60;
    printf("%6d %4.0f%% | %7ld %6ld | %12.2f %4ld %4ld | %9.1f %9.1f | %8.0f us | %9.0f %9.0f\n", rtt,
           loss * 100, sum.desyncs, sum.failed, sum.frames ? double(sum.reruns) / sum.frames : 0,
           p99(sum.hist, sum.frames), sum.most, minutes > 0 ? sum.waits / minutes : 0,
           minutes > 0 ? sum.syncs / minutes : 0, sum.worst_us, played ? sum.host_out / played : 0,
           played ? sum.joiner_out / played : 0);
    fflush(stdout);
}

// The monotonic clock, so that setting the system's time can't move a deadline.
double wall_s()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

// Pairs playing at once can share the port, since each host listens in a network namespace of its
// own.
constexpr int PORT = 45000;
constexpr int TICK_US = 10000;

std::string host_address(int pair)
{
    return "10.77.0." + std::to_string(4 * pair + 1);
}

// One side of a match, in its own namespace, at the game's pace; what it
// saw goes to out_fd.
[[noreturn]] void play_side(int side, const std::string &netns, const std::string &address, unsigned passes,
                            int out_fd)
{
    NetResult r;
    std::string error;
    // A socket belongs to the namespace it was made in, so the side must move before Connect_side
    // makes one. The move touches this forked child alone, and it lasts after ns is closed.
    const int ns = open(("/run/netns/" + netns).c_str(), O_RDONLY | O_CLOEXEC);
    if (ns < 0 || setns(ns, CLONE_NEWNET) != 0) {
        snprintf(r.error, sizeof r.error, "cannot enter the namespace %s: %s", netns.c_str(),
                 strerror(errno));
        (void)!write(out_fd, &r, sizeof r);
        // _exit skips the atexit handlers and the stdio buffers the child got from its parent,
        // such as Allegro's handler from Headless_game.
        _exit(1);
    }
    close(ns);
    NetSession s;
    s.version = "net-bench";
    s.name = side == Red ? "Host" : "Joiner";
    s.files = {{"Cave.map", 100, 0x1234}};
    if (side != Red)
        usleep(200000); // the host listens before the joiner knocks
    if (Connect_side(s, side, address, PORT, 10, error)) {
        TwoProcessMatch how;
        how.passes = passes;
        how.tick_us = TICK_US;
        how.skill = SKILL_HARD;
        Play_connected_side(s, side, how, r);
        // Carried over because the line after this block writes error into r.error, whichever way
        // the side ended. An empty text there tells netns_bench that the side succeeded.
        error = r.error;
    }
    snprintf(r.error, sizeof r.error, "%s", error.c_str());
    // The result crosses the pipe as the struct's raw bytes, which works because both ends are the
    // same program. The parent doesn't look at the exit code; a short read tells it of trouble.
    _exit(write(out_fd, &r, sizeof r) == ssize_t(sizeof r) ? 0 : 2);
}

// The match under way on one pair of namespaces. match is -1 while the pair is free; got[side] is
// set once that side's pipe needs no more reading; due is a time of wall_s.
struct Running {
    int match = -1;
    pid_t pid[2] = {0, 0};
    int fd[2] = {-1, -1};
    bool got[2] = {false, false};
    NetResult r[2];
    double due = 0;
};

void start(Running &run, const std::string &prefix, int pair, int match, unsigned passes)
{
    // The match is set up before the forks, so both children begin with the same copy of its
    // state.
    ufo1.voitot = ufo2.voitot = 0;
    NewGame_setup();
    fflush(stdout);
    run = Running();
    run.match = match;
    // Four times the match's length at full pace, plus 30 s: 1500 passes last 15 s, which gives 90
    // s.
    run.due = wall_s() + passes * TICK_US / 1e6 * 4 + 30;
    for (int side = 0; side < 2; side++) {
        int p[2];
        if (pipe(p) != 0) {
            perror("net_bench: pipe");
            exit(1);
        }
        run.pid[side] = fork();
        if (run.pid[side] == 0) {
            close(p[0]);
            // Never returns, so the child can't run on into the parent's loop.
            play_side(side, prefix + (side == Red ? "h" : "j") + std::to_string(pair), host_address(pair),
                      passes, p[1]);
        }
        // With the parent's copy of the write end closed, a child that dies leaves the pipe at its
        // end, and the read in netns_bench returns at once instead of blocking. Closing it before
        // the next fork also keeps it out of the other side.
        close(p[1]);
        run.fd[side] = p[0];
    }
}

// The matches spread over the pairs of namespaces, one at a time on each.
int netns_bench(const std::string &prefix, int pairs, int matches, unsigned passes, int rtt, double loss)
{
    Sum sum;
    std::vector<Running> runs(static_cast<size_t>(pairs));
    int next = 0, done = 0;
    while (done < matches) {
        // next counts matches handed out, done those finished; a pair freed in one round gets its
        // next match here.
        for (int i = 0; i < pairs && next < matches; i++)
            if (runs[size_t(i)].match < 0)
                start(runs[size_t(i)], prefix, i, next++, passes);
        std::vector<pollfd> want;
        for (const Running &run : runs)
            for (int side = 0; side < 2; side++)
                if (run.match >= 0 && !run.got[side])
                    want.push_back({run.fd[side], POLLIN, 0});
        // Wakes at the first report, or after 200 ms so that the deadlines are looked at even when
        // all sides are silent.
        poll(want.data(), want.size(), 200);
        for (int i = 0; i < pairs; i++) {
            Running &run = runs[size_t(i)];
            if (run.match < 0)
                continue;
            for (int side = 0; side < 2; side++) {
                // Asks each pipe again without waiting, which saves matching the entries of want
                // to their sides. A pipe whose writer has died also answers, and its short read
                // becomes an error.
                pollfd p{run.fd[side], POLLIN, 0};
                if (!run.got[side] && poll(&p, 1, 0) > 0) {
                    if (read(run.fd[side], &run.r[side], sizeof run.r[side]) != ssize_t(sizeof run.r[side]))
                        snprintf(run.r[side].error, sizeof run.r[side].error,
                                 "the side ended without a word");
                    run.got[side] = true;
                }
            }
            const bool late = wall_s() > run.due;
            // One side's report isn't enough: the pair stays busy until both have reported or the
            // time is up.
            if (!(run.got[0] && run.got[1]) && !late)
                continue;
            for (int side = 0; side < 2; side++) {
                if (!run.got[side]) {
                    // The error written here makes the match count as failed. The kill must
                    // precede the waitpid below, which would otherwise wait for a side that may
                    // never end.
                    kill(run.pid[side], SIGKILL);
                    snprintf(run.r[side].error, sizeof run.r[side].error, "no word within the time");
                }
                close(run.fd[side]);
                waitpid(run.pid[side], nullptr, 0);
            }
            if (run.r[0].error[0] || run.r[1].error[0]) {
                sum.failed++;
                fprintf(stderr, "  pair %d match %d: %s / %s (after %ld / %ld passes, %.1f / %.1f s)\n", i,
                        run.match, run.r[0].error, run.r[1].error, run.r[0].passes, run.r[1].passes,
                        run.r[0].seconds, run.r[1].seconds);
            } else {
                // A replay that differs is only reported; the match still enters the totals.
                if (!run.r[0].replayed_alike || !run.r[1].replayed_alike)
                    fprintf(stderr, "  pair %d match %d: a side's replay ends elsewhere\n", i, run.match);
                add(sum, run.r);
            }
            run.match = -1;
            done++;
        }
    }
    print_header();
    print_row(rtt, loss, matches, sum);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // The program's name, the option and its six values make 8. With another number of values,
    // --netns gets the usage text below.
    const bool netns = argc == 8 && strcmp(argv[1], "--netns") == 0;
    if (!netns && argc > 1 && argv[1][0] == '-') {
        fprintf(stderr, "usage: net_bench [MATCHES [PASSES [ROUND_TRIP_MS LOSS_PERCENT]]]\n"
                        "       net_bench --netns PREFIX PAIRS MATCHES PASSES ROUND_TRIP_MS LOSS_PERCENT\n");
        return 2;
    }
    // Comes before the fopen, as it also changes to the data directory where Cave.map is looked
    // up.
    if (!Headless_game(VENNAROIKKA_DATA_DIR)) {
        fprintf(stderr, "net_bench: the game's files are not in %s\n", VENNAROIKKA_DATA_DIR);
        return 1;
    }
    map00 = fopen("Cave.map", "r");
    arena_choice = 0;
    if (netns) {
        const int pairs = atoi(argv[3]);
        // The host's address ends in 4 * pair + 1: pair 63 gets 253, while a pair 64 would get
        // 257, too large for a byte.
        if (pairs < 1 || pairs > 64) {
            fprintf(stderr, "net_bench: 1 to 64 pairs\n");
            return 2;
        }
        return netns_bench(argv[2], pairs, atoi(argv[4]), unsigned(atoi(argv[5])), atoi(argv[6]),
                           atof(argv[7]) / 100);
    }
    const int matches = argc > 1 ? atoi(argv[1]) : 2;
    const unsigned passes = argc > 2 ? unsigned(atoi(argv[2])) : 1500;
    printf("%d matches of %u passes a setting, hunter (hard) against hunter, 100 passes a second,\n"
           "through a relay on 127.0.0.1 (jitter 0..10 ms added each way; loss each way)\n\n",
           matches, passes);
    print_header();
    std::vector<int> trips = {0, 60, 150, 250};
    std::vector<double> losses = {0.0, 0.02, 0.05};
    // One setting alone needs both figures; a round trip without a loss leaves the lists as they
    // are. Those make 12 settings, so the default 2 matches of 15 s each take at least six
    // minutes.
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
                how.tick_us = TICK_US;
                how.skill = SKILL_HARD;
                // Every setting plays the same seeds from 1 up, so its rows differ by the wire and
                // not by the choice of seeds.
                how.seed = unsigned(m + 1);
                NetResult r[2];
                std::string third;
                // A failed match is left out of the sums, and print_row takes it off the number
                // played.
                if (!Play_two_processes(how, r, third) || r[0].error[0] || r[1].error[0]) {
                    sum.failed++;
                    fprintf(stderr,
                            "  rtt %d loss %.2f match %d: %s / %s (after %ld / %ld passes, %.1f / %.1f s)\n",
                            rtt, loss, m, r[0].error, r[1].error, r[0].passes, r[1].passes, r[0].seconds,
                            r[1].seconds);
                    continue;
                }
                add(sum, r);
            }
            print_row(rtt, loss, matches, sum);
        }
    }
    return 0;
}
