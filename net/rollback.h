// rollback.h -- an online match pass by pass: the local side's controls act
// at once, the other side's are taken as last seen until they arrive, and a
// guess that was wrong is mended by going back to the last pass known for
// sure and playing the passes since again, unseen and unheard. It says
// nothing to the network itself: the session hands it what came and sends
// what it gives.
#pragma once

#include <cstdint>
#include <vector>

#include "base/snapshot.h"
#include "net/messages.h"

// One pass of one side's controls as they travel: the six ship controls in
// bits 0..5, then the hotkeys pressed in that pass that change the match.
enum NetBits : uint16_t {
    NET_PAUSE = 1u << 8,  // P (either side)
    NET_ESCAPE = 1u << 9, // Escape: the match ends for both
    NET_F2 = 1u << 10,    // F2: the ships' collision (the host's only)
    // The host's options dialog (F6) set the collision: on with NET_COLLISION_ON.
    NET_COLLISION = 1u << 11,
    NET_COLLISION_ON = 1u << 12,
};
// The six ship controls of a side's bits, without its hotkeys.
constexpr uint16_t NET_SHIP_BITS = (1u << CONTROL_COUNT) - 1;
uint16_t Net_controls_bits(const int held[CONTROL_COUNT]);

// A pass predicted this far ahead of the last one known is not run: the
// game waits for the other side.
constexpr int NET_MOST_PREDICTED = 30;
// The passes the runner keeps (snapshots, controls, checksums).
constexpr int NET_RING = 128;

enum class NetEnd { None, Won, Escape, Desync, Last };

// A pass as both sides know it for sure: both sides' controls as they
// travelled, whether the rules ran in it (not in a pause, not the Escape
// that ended the match), and the collision setting the rules ran with.
struct NetConfirmed {
    uint32_t pass = 0;
    uint16_t red = 0, green = 0;
    bool ran = false;
    int tormays = 0;
};

struct NetFigures {
    long passes = 0, reruns = 0, rerun_frames = 0, waits = 0, syncs = 0;
    long most_rerun = 0;
};

class Rollback {
public:
    // The match has been set up (the same on both machines); Red is the host.
    // delay: passes between a local press and its pass (0..5). last_pass:
    // a match that lasts this many passes ends there (0: until it is won).
    Rollback(int local_side, int delay, uint32_t last_pass = 0);

    // What came from the other side.
    void Received(const NetMessage &m);
    // One frame of the pace: mends a wrong guess, then runs the next pass
    // with these local controls (drawn and heard as the output says), unless
    // it must wait. True when a new pass was run.
    bool Frame(uint16_t local, int round_trip_ms);
    // The packet to send now: the local controls not yet acknowledged and
    // the newest checksum of a pass both know.
    NetMessage Outgoing(uint32_t session) const;

    NetEnd Ended() const { return end; }
    uint32_t End_pass() const { return end_pass; } // the pass it ended at; a desync's first pass
    // Waiting for the other side beyond the passes it may be predicted.
    bool Waiting() const { return waiting; }
    bool Paused() const { return now.paused; }
    uint32_t Pass() const { return next; }
    uint32_t Confirmed() const;
    const NetFigures &Figures() const { return figures; }
    // Called once for every pass when it is known for sure, in order: what
    // an online match records as its replay.
    void (*confirmed_hook)(void *context, const NetConfirmed &pass) = nullptr;
    void *hook_context = nullptr;
    // Inside confirmed_hook, or at the end for the last pass handed to it:
    // the checksum of the state after that pass.
    uint64_t Checksum_after(uint32_t pass) const;
    uint32_t Recorded() const { return recorded; } // passes handed to confirmed_hook
    // The other side found the states to differ before pass (a STOP): both
    // name the earlier of the two passes found.
    void Desync_at(uint32_t pass);
    // What must reach the other side for sure (sent reliably), once: on a
    // desync the pass found and this side's checksums since the last pass
    // both agreed on, so that both can name the first pass that differs.
    std::vector<NetMessage> Take_reliable(uint32_t session);

private:
    struct Extra {
        bool paused = false;
        bool over = false; // the match ended in this timeline
        NetEnd why = NetEnd::None;
        uint32_t at = 0;
    };
    struct Kept {
        Snapshot snap;
        Extra extra;
    };
    void run(uint32_t p);
    void confirm();
    void desync_found(uint32_t pass);
    void queue_stop(uint32_t pass);
    void compare_checks(const NetMessage &m);
    uint16_t remote_for(uint32_t p) const;

    int local, remote, delay;
    uint32_t last;
    uint32_t next = 0;         // the pass to run next
    uint32_t local_known = 0;  // local controls known for passes < this
    uint32_t remote_known = 0; // the other side's controls known for passes < this
    uint32_t remote_acked = 0; // the other side has ours for passes < this
    uint32_t remote_frame = 0; // its next pass, as it last said
    int their_ahead = 0;       // how far ahead it thinks it is
    bool heard = false;        // anything from it yet
    int ahead = 0;             // how far ahead this side thinks it is
    uint32_t mend_from = UINT32_MAX;
    uint32_t checked = 0;  // own checksums made for passes <= checked..., next to make
    uint32_t recorded = 0; // passes handed to confirmed_hook
    bool has_check = false;
    uint32_t their_checked = 0;
    uint64_t their_checksum = 0;
    long agreed = -1; // the newest pass whose checksums both sides found equal
    std::vector<NetMessage> outbox;
    bool waiting = false;
    int since_sync = 0;
    NetEnd end = NetEnd::None;
    uint32_t end_pass = 0;
    Extra now;
    std::vector<Kept> kept;
    uint16_t local_in[NET_RING] = {}, remote_in[NET_RING] = {}, used_remote[NET_RING] = {};
    uint64_t checksums[NET_RING] = {};
    bool ran_in[NET_RING] = {};
    NetFigures figures;
};

// What this machine's own screen shows over the match (F1's help, F3's info
// box, F4's clock, F5's status line): each player's own, never part of the
// match both machines play. Off until an online match sets it.
struct NetView {
    bool on = false;
    int help = 0, info = 1, clock = 0, status = 0;
};
extern NetView net_view;

// One two-player pass played on these controls, with the keys that are read
// inside a pass (Escape, P, F1-F6), the pads and F6's dialog kept out of it,
// and drawn with net_view's overlays when it is on.
// False when a ship died in it.
bool Net_pass(const uint16_t controls[2]);
