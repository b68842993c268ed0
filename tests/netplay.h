// netplay.h -- online matches for the tests and the network bench: hunters
// that fly one side each on what their own machine sees, a line between two
// runners in one process that loses, repeats, reorders and delays packets,
// and a match between two processes over the real network code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/state.h"
#include "net/rollback.h"
#include "net/session.h"

// The controls a hunter on this side presses now, on the state as this
// machine has it; the hunter's own state is kept in h, outside the match
// state, since only this machine flies it.
uint16_t Hunter_controls(int side, Hunter &h);
// A hunter readied for the match as it is now.
Hunter Hunter_for(int side, int skill, unsigned seed);

// Both sides' confirmed controls, pass by pass.
struct Played {
    std::vector<uint16_t> red, green;
    static void hook(void *self, const NetConfirmed &c);
};

// The match played again from the state in start on the confirmed controls
// up to and including pass last, offline; its checksum.
uint64_t Replayed_checksum(const Snapshot &start, const Played &p, uint32_t last);

struct Line {
    double loss = 0, repeat = 0;
    int delay_frames = 0, jitter_frames = 0;
};

// What one side of a two-process match reports.
struct NetResult {
    int ended = 0; // a NetEnd
    uint32_t end_pass = 0;
    uint64_t checksum = 0;
    int wins[2] = {0, 0};
    long passes = 0, reruns = 0, rerun_frames = 0, most_rerun = 0, waits = 0, syncs = 0;
    double worst_frame_us = 0; // the CPU time of the frame with the largest re-run
    double bytes_out = 0, bytes_in = 0, seconds = 0;
    long rerun_hist[64] = {0}; // frames by the passes re-run in them (63: 63 or more)
    char error[120] = {0};
    uint32_t corrupted_at = 0; // the first pass whose state was changed, 0 for none
    // The match played again offline on the confirmed controls ends in the
    // very state the online one did: nothing else reached it.
    bool replayed_alike = false;
};

struct TwoProcessMatch {
    double loss = 0; // each side drops this share of what it receives
    uint32_t passes = 1500;
    int tick_us = 2000;
    int skill = 0; // a Skill
    unsigned seed = 1;
    bool hostile = false; // a third party connects and sends random bytes meanwhile
    // Through a relay on 127.0.0.1 that delays each packet by half the
    // round trip plus 0..jitter ms and loses relay_loss of them each way.
    int round_trip_ms = 0, jitter_ms = 0;
    double relay_loss = 0;
    bool relay = false;
    // Green's machine alone changes its match (Red one win more) at the first
    // pass from this one on that it knows all before for sure (0: never).
    uint32_t corrupt_from = 0;
};
// Hosts on port (Red) or joins address:port (Green) and waits for the
// handshake for at most wait_s seconds. False with what went wrong when the
// session is not ready by then.
bool Connect_side(NetSession &s, int side, const std::string &address, int port, double wait_s,
                  std::string &error);

// One side of a connected session plays its hunter's match at the pace
// how says, and reports what it saw (the network bench's sides play so too).
void Play_connected_side(NetSession &s, int side, const TwoProcessMatch &how, NetResult &r);

// Forks a host and a joiner that play on 127.0.0.1 through ENet; each child
// starts the match from the state this process has now. False when a child
// did not report within the time.
bool Play_two_processes(const TwoProcessMatch &how, NetResult out[2], std::string &third_party);
