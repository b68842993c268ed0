// netplay.cpp -- hunters flying one side each, and two-process matches.
#include "tests/netplay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <atomic>
#include <memory>
#include <random>
#include <thread>

#include "base/snapshot.h"
#include "match/controls.h"
#include "match/hunter.h"
#include "match/state.h"
#include "net/online.h"
#include "net/session.h"

// Lets computer hunters supply the controls of a networked match and checks that both sides end
// alike. Play_two_processes forks a child for each side; the child connects, runs the rollback
// loop with its hunter, and sends a NetResult back through a pipe. An optional relay thread in the
// parent delays and drops datagrams between them, and an optional third party disturbs the host.
// Each child also records the confirmed controls and replays them from the starting snapshot to
// compare checksums.
uint16_t Hunter_controls(int side, Hunter &h)
{
    static Snapshot scratch;
    // Hunter_press works on the global match, so the match is saved first and restored after; what
    // remains is the control bits and the hunter's own progress.
    Match_save(scratch);
    the_match.hunters[side] = h;
    Hunter_press(side);
    const uint16_t bits = Net_controls_bits(controls_held[side]);
    // Copied out before the restore puts the saved match back.
    h = the_match.hunters[side];
    Match_restore(scratch);
    return bits;
}

Hunter Hunter_for(int side, int skill, unsigned seed)
{
    static Snapshot scratch;
    Match_save(scratch);
    Hunter_start(side, skill, seed);
    const Hunter h = the_match.hunters[side];
    Match_restore(scratch);
    return h;
}

void Played::hook(void *self, const NetConfirmed &c)
{
    Played &p = *static_cast<Played *>(self);
    // Passes must arrive as 0, 1, 2 and so on, since the replay uses the position in red and green
    // as the pass number.
    if (c.pass != p.red.size())
        abort(); // passes confirmed out of order: the runner is broken
    p.red.push_back(c.red);
    p.green.push_back(c.green);
}

uint64_t Replayed_checksum(const Snapshot &start, const Played &p, uint32_t last)
{
    // Overwrites the live match and leaves it at the replayed end, so a caller must first read
    // whatever it needs from it.
    Match_restore(start);
    // last is included: 2 replays passes 0, 1 and 2. A shorter record ends the replay early.
    for (uint32_t i = 0; i <= last && i < p.red.size(); i++) {
        const uint16_t c[2] = {uint16_t(p.red[i] & NET_SHIP_BITS), uint16_t(p.green[i] & NET_SHIP_BITS)};
        Net_pass(c);
    }
    return Match_checksum();
}

namespace {

// Processor time of this thread, so sleeping and other processes do not count.
double cpu_us()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

// The monotonic clock does not jump when the system time is set, which the deadlines here depend
// on.
double wall_s()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

// Binding to port 0 lets the system pick a free port. The socket is closed again so that the host
// can bind that number.
int free_port()
{
    const int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr *>(&a), &len);
    close(s);
    return ntohs(a.sin_port);
}

void identify(NetSession &s, const char *name)
{
    s.version = "net-test";
    s.name = name;
    s.files = {{"Cave.map", 100, 0x1234}, {"ship.dat", 200, 0x5678}};
}

// The lossy, slow line between the joiner and the host.
class Relay {
public:
    // near faces the joiner and is bound here, so its port is known early. far faces the host and
    // gets its own port at the first send, which is the address the host sees and answers.
    Relay(int to_port, const TwoProcessMatch &line) : how(line), rng(line.seed * 7 + 3)
    {
        near = socket(AF_INET, SOCK_DGRAM, 0);
        far = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(near, reinterpret_cast<sockaddr *>(&a), sizeof a);
        socklen_t len = sizeof a;
        getsockname(near, reinterpret_cast<sockaddr *>(&a), &len);
        port = ntohs(a.sin_port);
        host.sin_family = AF_INET;
        host.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        host.sin_port = htons(uint16_t(to_port));
    }
    ~Relay()
    {
        // The thread uses both sockets, so it must have finished before they are closed. It is not
        // joinable if Start was not called.
        stop = true;
        if (runner.joinable())
            runner.join();
        close(near);
        close(far);
    }
    void Start()
    {
        runner = std::thread([this] { run(); });
    }
    int port = 0;

private:
    struct Held {
        double due;
        bool to_host;
        std::vector<uint8_t> bytes;
    };
    void take(int fd, bool to_host)
    {
        uint8_t b[2048];
        sockaddr_in from{};
        socklen_t len = sizeof from;
        const ssize_t n = recvfrom(fd, b, sizeof b, MSG_DONTWAIT, reinterpret_cast<sockaddr *>(&from), &len);
        if (n <= 0)
            return;
        // Learnt before the loss is drawn, so even a dropped datagram tells the relay where
        // replies go.
        if (to_host) {
            joiner = from;
            have_joiner = true;
        }
        if (std::uniform_real_distribution<>(0, 1)(rng) < how.relay_loss)
            return;
        const double jitter = how.jitter_ms ? std::uniform_real_distribution<>(0, how.jitter_ms)(rng) : 0;
        // One direction takes half the round trip plus its own jitter: 100 ms with a draw of 6 is
        // due in 56 ms. Separate draws can let a later datagram overtake an earlier one.
        held.push_back({wall_s() + (how.round_trip_ms / 2.0 + jitter) / 1000.0, to_host, {b, b + n}});
    }
    void run()
    {
        while (!stop) {
            pollfd p[2] = {{near, POLLIN, 0}, {far, POLLIN, 0}};
            // Waits at most 1 ms, so held datagrams leave close to their time and stop is noticed
            // soon.
            poll(p, 2, 1);
            if (p[0].revents & POLLIN)
                take(near, true);
            if (p[1].revents & POLLIN)
                take(far, false);
            const double now = wall_s();
            for (size_t i = 0; i < held.size();) {
                if (held[i].due > now) {
                    i++;
                    continue;
                }
                const Held &h = held[i];
                if (h.to_host)
                    sendto(far, h.bytes.data(), h.bytes.size(), 0, reinterpret_cast<const sockaddr *>(&host),
                           sizeof host);
                else if (have_joiner)
                    sendto(near, h.bytes.data(), h.bytes.size(), 0,
                           reinterpret_cast<const sockaddr *>(&joiner), sizeof joiner);
                // Comes after the send because h refers into held. The next entry slides into
                // place i, so i does not advance.
                held.erase(held.begin() + long(i));
            }
        }
    }
    const TwoProcessMatch how;
    std::mt19937 rng;
    int near = -1, far = -1;
    sockaddr_in host{}, joiner{};
    bool have_joiner = false;
    std::vector<Held> held;
    std::atomic<bool> stop{false};
    std::thread runner;
};

} // namespace

bool Connect_side(NetSession &s, int side, const std::string &address, int port, double wait_s,
                  std::string &error)
{
    const bool opened = side == Red ? s.Host(port, error) : s.Join(address, port, error);
    const double deadline = wall_s() + wait_s;
    while (opened && s.Status() != NetSession::State::Ready && s.Status() != NetSession::State::Failed &&
           wall_s() < deadline) {
        s.Service();
        usleep(1000);
    }
    if (s.Status() == NetSession::State::Ready)
        return true;
    if (error.empty())
        error = s.Error().empty() ? "no connection" : s.Error();
    return false;
}

void Play_connected_side(NetSession &s, int side, const TwoProcessMatch &how, NetResult &r)
{
    srand(s.Seed());
    // Adding the side gives the two hunters different seeds from the same session seed.
    Hunter h = Hunter_for(side, how.skill, s.Seed() + unsigned(side));
    static Snapshot first;
    // Taken before the first pass; the replay at the end starts from here.
    Match_save(first);
    Played played;
    Rollback match(side, 0, how.passes);
    match.confirmed_hook = Played::hook;
    match.hook_context = &played;
    // Four times the ideal length plus ten seconds: 600 passes of 10000 us take 6 s, so the loop
    // gives up after 34 s.
    const double start = wall_s(), stop = start + how.passes * how.tick_us / 1e6 * 4 + 10;
    double next_tick = start;
    while (wall_s() < stop) {
        const long before = match.Figures().reruns;
        const double t0 = cpu_us();
        // Hunter_controls runs inside the timed span, so the frame cost includes the hunter's
        // thinking.
        const bool going = Net_frame(s, match, Hunter_controls(side, h));
        const double spent = cpu_us() - t0;
        const long mended = match.Figures().reruns - before;
        // Counts frames by passes rerun; the last slot gathers 63 and more.
        r.rerun_hist[mended < 63 ? mended : 63]++;
        // worst_frame_us is the slowest among the frames with the highest rerun count, not the
        // slowest overall.
        if (mended > r.most_rerun || (mended == r.most_rerun && spent > r.worst_frame_us)) {
            r.most_rerun = mended;
            r.worst_frame_us = spent;
        }
        if (!going)
            break;
        if (side == Green && how.corrupt_from && !r.corrupted_at && match.Pass() >= how.corrupt_from) {
            // The change waits until confirmation has caught up with the passes run, because a
            // rerun from an earlier state could undo it.
            if (match.Confirmed() == match.Pass()) {
                r.corrupted_at = match.Pass();
                ufo1.voitot++;
            } else {
                // Held back a moment, so that Red's controls come ahead of Green's passes.
                for (const double until = wall_s() + 0.05; wall_s() < until; usleep(1000)) {
                    s.Service();
                    NetMessage m;
                    while (s.Next(m))
                        match.Received(m);
                }
                // The pause is taken out of the schedule; otherwise the loop would rush to make it
                // up.
                next_tick = wall_s();
            }
        }
        // The pace: the next tick, never a sleep on the network.
        next_tick += how.tick_us / 1e6;
        const double wait = next_tick - wall_s();
        // A late frame skips the sleep while next_tick stays on schedule, so the following frames
        // catch up.
        if (wait > 0)
            usleep(useconds_t(wait * 1e6));
    }
    r.seconds = wall_s() - start;
    Net_linger(s, match, 600);
    r.ended = int(match.Ended());
    r.end_pass = match.End_pass();
    // The checksum and wins are read before Replayed_checksum replaces the live match.
    r.checksum = Match_checksum();
    r.wins[0] = ufo1.voitot;
    r.wins[1] = ufo2.voitot;
    r.replayed_alike = Replayed_checksum(first, played, match.End_pass()) == r.checksum;
    const NetFigures &f = match.Figures();
    r.passes = f.passes;
    r.reruns = f.reruns;
    r.rerun_frames = f.rerun_frames;
    r.waits = f.waits;
    r.syncs = f.syncs;
    r.bytes_out = double(s.Bytes_sent());
    r.bytes_in = double(s.Bytes_received());
    snprintf(r.error, sizeof r.error, "%s", Net_end_text(s, match).c_str());
}

namespace {

[[noreturn]] void play_side(int side, int port, int join_port, const TwoProcessMatch &how, int out_fd,
                            int ready_fd)
{
    NetResult r;
    NetSession s;
    identify(s, side == Red ? "Host" : "Joiner");
    s.drop_chance = how.loss;
    // Seed 5 gives 11 for side 0 and 12 for side 1, and seed 6 starts at 13, so no two share a
    // drop sequence.
    s.drop_seed = how.seed * 2 + unsigned(side) + 1;
    std::string error;
    if (Connect_side(s, side, "127.0.0.1", side == Red ? port : join_port, 5, error)) {
        if (ready_fd >= 0) { // the parent's third party knocks only once the player is in
            const char one = 1;
            (void)!write(ready_fd, &one, 1);
            close(ready_fd);
        }
        Play_connected_side(s, side, how, r);
        error = r.error;
    }
    snprintf(r.error, sizeof r.error, "%s", error.c_str());
    // The struct crosses the pipe as raw bytes, so NetResult must hold plain values and no
    // pointers or strings that own memory.
    if (write(out_fd, &r, sizeof r) != ssize_t(sizeof r))
        _exit(2);
    // _exit skips the exit handlers and buffered output copied from the parent test process.
    _exit(0);
}

// Random datagrams at the host's port, then a third player with the right
// version and files; what the third one was told.
std::string third_party(int port, unsigned seed)
{
    std::mt19937 rng(seed);
    const int u = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(uint16_t(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (int i = 0; i < 300; i++) {
        uint8_t junk[1500];
        // Lengths run from 0 to 1499, so empty datagrams can occur as well.
        const size_t n = rng() % sizeof junk;
        for (size_t k = 0; k < n; k++)
            junk[k] = uint8_t(rng());
        if (i % 3 == 0 && n >= 9) { // our mark, a kind, garbage after it
            memcpy(junk, "VNRK", 4);
            junk[4] = uint8_t(1 + rng() % 9);
        }
        sendto(u, junk, n, 0, reinterpret_cast<sockaddr *>(&to), sizeof to);
        usleep(1000);
    }
    close(u);
    NetSession third;
    identify(third, "Third");
    std::string error;
    if (!third.Join("127.0.0.1", port, error))
        return error;
    const double deadline = wall_s() + 6;
    while (third.Status() == NetSession::State::Joining && wall_s() < deadline) {
        third.Service();
        usleep(1000);
    }
    if (third.Status() == NetSession::State::Ready)
        return "let in";
    return third.Error();
}

} // namespace

bool Play_two_processes(const TwoProcessMatch &how, NetResult out[2], std::string &third)
{
    const int port = free_port();
    // Made before the fork, so that the joiner knows its port; run after it.
    std::unique_ptr<Relay> relay;
    if (how.relay)
        relay = std::make_unique<Relay>(port, how);
    const int join_port = relay ? relay->port : port;
    int fds[2][2], ready[2];
    pid_t pids[2];
    if (pipe(ready) != 0)
        return false;
    for (int side = 0; side < 2; side++) {
        if (pipe(fds[side]) != 0)
            return false;
        pids[side] = fork();
        if (pids[side] == 0) {
            close(fds[side][0]);
            close(ready[0]);
            // Only a third party waits to hear that the host has its player.
            const bool tells = side == Red && how.hostile;
            if (!tells)
                close(ready[1]);
            // Does not return, so the child cannot go on with the loop and fork again.
            play_side(side, port, join_port, how, fds[side][1], tells ? ready[1] : -1);
        }
        // With the parent's copy closed, a child that dies early shows up as end of file instead
        // of a long wait. Closing it here also keeps it out of the next child.
        close(fds[side][1]);
        if (side == Red)
            usleep(100000); // the host listens before the joiner knocks
    }
    // A fork copies just the calling thread, so the relay starts once both children exist.
    // Datagrams the joiner sent meanwhile wait in the bound socket.
    if (relay)
        relay->Start();
    // If the host exits without a player, the read below then gets end of file and the third party
    // is not sent.
    close(ready[1]);
    if (how.hostile) {
        // Once the host has its player: however loaded the machine, the
        // third one then comes after the second.
        pollfd p{ready[0], POLLIN, 0};
        char one = 0;
        if (poll(&p, 1, 10000) > 0 && read(ready[0], &one, 1) == 1)
            third = third_party(port, how.seed);
        else
            third = "the host never had its player";
    }
    close(ready[0]);
    bool ok = true;
    // For 600 passes of 10000 us this is 44 s, above the child's own 34 s limit plus 5 s for
    // connecting.
    const int most_ms = int(how.passes * how.tick_us / 1000 * 4) + 20000;
    for (int side = 0; side < 2; side++) {
        pollfd p{fds[side][0], POLLIN, 0};
        if (poll(&p, 1, most_ms) <= 0 ||
            read(fds[side][0], &out[side], sizeof out[side]) != ssize_t(sizeof out[side])) {
            ok = false;
            // Killed so that the waitpid below cannot hang on a stuck child; the other side is
            // still collected.
            kill(pids[side], SIGKILL);
        }
        close(fds[side][0]);
        waitpid(pids[side], nullptr, 0);
    }
    return ok;
}
