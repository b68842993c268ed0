// Online matches: the messages read back only whole, the runner's guesses
// mended to the very match the confirmed controls make, a difference found
// on both sides, the handshake's refusals, and two processes playing over
// ENet on a lossy line with a third party knocking.
#include "tests/fixture.h"
#include "tests/files.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <atomic>
#include <deque>
#include <thread>
#include <random>
#include <string>

#include "base/resources.h"
#include "base/snapshot.h"
#include "replay/player.h"
#include "match/hunter.h"
#include "match/state.h"
#include "net/messages.h"
#include "net/online.h"
#include "net/recording.h"
#include "net/rollback.h"
#include "net/session.h"
#include "shell/settings.h"
#include "tests/netplay.h"

namespace {

NetMessage Input(uint32_t first, std::vector<uint16_t> inputs)
{
    NetMessage m;
    m.kind = NET_INPUT;
    m.session = 77;
    m.frame = first + uint32_t(inputs.size());
    m.first = first;
    m.ack = 3;
    m.checked = 2;
    m.checksum = 0x1122334455667788ull;
    m.inputs = std::move(inputs);
    return m;
}

TEST(NetMessages, ReadBackWholeAndNothingElse)
{
    NetMessage hello;
    hello.kind = NET_HELLO;
    hello.version = "1.2";
    hello.name = "Anna";
    hello.files = {{"Cave.map", 4800, 0xdeadbeef}};
    NetMessage got;
    std::vector<uint8_t> b = Net_encode(hello);
    ASSERT_TRUE(Net_decode(b.data(), b.size(), got));
    EXPECT_EQ(got.version, "1.2");
    EXPECT_EQ(got.name, "Anna");
    ASSERT_EQ(got.files.size(), 1u);
    EXPECT_EQ(got.files[0].crc, 0xdeadbeefu);

    b = Net_encode(Input(10, {1, 2, 0x3ff}));
    ASSERT_TRUE(Net_decode(b.data(), b.size(), got));
    EXPECT_EQ(got.first, 10u);
    EXPECT_EQ(got.inputs, (std::vector<uint16_t>{1, 2, 0x3ff}));
    EXPECT_EQ(got.checksum, 0x1122334455667788ull);

    NetMessage checks;
    checks.kind = NET_CHECKS;
    checks.pass = 190;
    checks.checks = {1, 0xfedcba9876543210ull};
    std::vector<uint8_t> cb = Net_encode(checks);
    ASSERT_TRUE(Net_decode(cb.data(), cb.size(), got));
    EXPECT_EQ(got.pass, 190u);
    EXPECT_EQ(got.checks, checks.checks);
    cb.pop_back();
    EXPECT_FALSE(Net_decode(cb.data(), cb.size(), got));

    // Every cut, a byte more, another game's mark, an unknown kind.
    for (size_t n = 0; n < b.size(); n++)
        EXPECT_FALSE(Net_decode(b.data(), n, got)) << n;
    std::vector<uint8_t> longer = b;
    longer.push_back(0);
    EXPECT_FALSE(Net_decode(longer.data(), longer.size(), got));
    std::vector<uint8_t> other = b;
    other[0] = 'X';
    EXPECT_FALSE(Net_decode(other.data(), other.size(), got));
    std::vector<uint8_t> kind = b;
    kind[4] = 200;
    EXPECT_FALSE(Net_decode(kind.data(), kind.size(), got));
    // A name with a control character in it is not shown anywhere.
    hello.name = "An\na";
    b = Net_encode(hello);
    EXPECT_FALSE(Net_decode(b.data(), b.size(), got));

    // Random bytes behind our own mark: whatever reads back is whole.
    std::mt19937 rng(5);
    for (int i = 0; i < 20000; i++) {
        std::vector<uint8_t> junk(9 + rng() % 200);
        for (uint8_t &c : junk)
            c = uint8_t(rng());
        memcpy(junk.data(), "VNRK", 4);
        junk[4] = uint8_t(1 + rng() % 11);
        if (Net_decode(junk.data(), junk.size(), got)) {
            EXPECT_EQ(Net_encode(got), junk);
        }
    }
}

TEST(NetAddresses, HostAndPort)
{
    struct Case {
        const char *text;
        bool ok;
        const char *host;
        int port;
    } cases[] = {
        {"192.168.1.5", true, "192.168.1.5", 45000},
        {"192.168.1.5:5000", true, "192.168.1.5", 5000},
        {"[::1]:4000", true, "::1", 4000},
        {"[fe80::1]", true, "fe80::1", 45000},
        {"example.org:80", true, "example.org", 80},
        {"::1", false, "", 0},
        {"host:0", false, "", 0},
        {"host:70000", false, "", 0},
        {"host:", false, "", 0},
        {"[::1", false, "", 0},
        {":5000", false, "", 0},
        {"[::1]x", false, "", 0},
    };
    for (const Case &c : cases) {
        std::string host, error;
        int port = 0;
        EXPECT_EQ(Net_parse_address(c.text, 45000, host, port, error), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(host, c.host) << c.text;
            EXPECT_EQ(port, c.port) << c.text;
        } else {
            EXPECT_NE(error, "") << c.text;
        }
    }
}

// Two runners in one process, each with its own match state, joined by a
// line that loses, repeats, reorders and delays what it carries.
class TwoRunners : public GameTest {
protected:
    struct Side {
        NetView view;
        Snapshot state;
        Hunter hunter;
        Played played;
        std::unique_ptr<Rollback> runner;
        NetRecording recording;
    };
    struct Packet {
        int due;
        std::vector<uint8_t> bytes;
    };
    Side sides[2];
    std::deque<Packet> line[2]; // to side 0, to side 1
    Snapshot start;
    std::mt19937 rng{11};
    Line how;
    int tick = 0;

    // recorded: each side's replay goes into a folder of its own there.
    void Begin(uint32_t passes, int delay = 0, const std::string &recorded = "")
    {
        StartTwoPlayer(0, 1);
        Match_save(start);
        for (int s = 0; s < 2; s++) {
            Match_restore(start);
            sides[s].hunter = Hunter_for(s, SKILL_HARD, 100 + unsigned(s));
            sides[s].runner = std::make_unique<Rollback>(s, delay, passes);
            sides[s].runner->confirmed_hook = Played::hook;
            sides[s].runner->hook_context = &sides[s].played;
            if (!recorded.empty()) {
                ASSERT_TRUE(sides[s].recording.Start(recorded + "/" + std::to_string(s)));
                sides[s].recording.Attach(*sides[s].runner);
                sides[s].runner->confirmed_hook = [](void *side, const NetConfirmed &c) {
                    Played::hook(&static_cast<Side *>(side)->played, c);
                    static_cast<Side *>(side)->recording.Pass(c);
                };
                sides[s].runner->hook_context = &sides[s];
            }
            Match_save(sides[s].state);
        }
    }
    // The end as the shell writes it into each side's replay.
    void FinishRecordings()
    {
        for (Side &side : sides) {
            Match_restore(side.state);
            side.recording.Finish(side.runner->Ended(), ufo1.voitot, ufo2.voitot, 0);
        }
    }
    // A side's replay played through offline: every checksum in it agrees
    // and it ends in the state that side's match ended in.
    void ExpectReplayAgrees(int s, int least_checks)
    {
        ReplayPlayer p;
        std::string message;
        ASSERT_TRUE(p.open(sides[s].recording.Path(), message)) << message;
        ASSERT_TRUE(p.set_up(message)) << message;
        while (p.step(false, false)) {
        }
        EXPECT_TRUE(p.agrees()) << "side " << s << ": first difference at " << p.first_difference();
        EXPECT_GE(p.checks_compared(), least_checks) << "side " << s;
        EXPECT_EQ(Match_checksum(), Snapshot_checksum(sides[s].state)) << "side " << s;
    }
    void Send(int to, const NetMessage &m, bool sure = false)
    {
        if (!sure && std::uniform_real_distribution<>(0, 1)(rng) < how.loss)
            return;
        const int copies = std::uniform_real_distribution<>(0, 1)(rng) < how.repeat ? 2 : 1;
        for (int i = 0; i < copies; i++) {
            const int jitter = how.jitter_frames ? int(rng() % unsigned(how.jitter_frames + 1)) : 0;
            line[to].push_back({tick + how.delay_frames + jitter, Net_encode(m)});
        }
    }
    // One frame of one side; what_held, when set, in place of its hunter.
    void Frame(int s, int what_held = -1)
    {
        Side &me = sides[s];
        Match_restore(me.state);
        net_view = me.view;
        for (auto it = line[s].begin(); it != line[s].end();) {
            NetMessage m;
            if (it->due <= tick && Net_decode(it->bytes.data(), it->bytes.size(), m)) {
                me.runner->Received(m);
                it = line[s].erase(it);
            } else {
                ++it;
            }
        }
        const uint16_t local = what_held >= 0 ? uint16_t(what_held) : Hunter_controls(s, me.hunter);
        me.runner->Frame(local, how.delay_frames * 20);
        for (const NetMessage &m : me.runner->Take_reliable(1))
            Send(1 - s, m, true);
        Send(1 - s, me.runner->Outgoing(1));
        Match_save(me.state);
        net_view = NetView();
    }
    void Play(int most_ticks)
    {
        for (; tick < most_ticks; tick++) {
            if (sides[0].runner->Ended() != NetEnd::None && sides[1].runner->Ended() != NetEnd::None)
                break;
            Frame(tick % 2);
            Frame(1 - tick % 2);
        }
    }
};

TEST_F(TwoRunners, LossyLineMendsEveryGuessToTheSameMatch)
{
    struct Case {
        Line line;
        bool reran;
    } cases[] = {
        {{0, 0, 0, 0}, false}, // re-runs only where a side ran before the other's pass came
        {{0.05, 0.05, 3, 4}, true},
        {{0.2, 0.1, 12, 6}, true},
    };
    InFolder data_folder{VENNAROIKKA_DATA_DIR};
    for (const Case &c : cases) {
        TempDir replays;
        ResetGame();
        how = c.line;
        tick = 0;
        line[0].clear();
        line[1].clear();
        sides[0] = Side();
        sides[1] = Side();
        // Each machine shows its own overlays: Red's all of them, Green's none.
        sides[0].view = {true, 1, 1, 1, 1};
        sides[1].view = {true, 0, 0, 0, 0};
        Begin(1200, 0, replays.path);
        Play(20000);
        FinishRecordings();
        for (int s = 0; s < 2; s++) {
            const Rollback &r = *sides[s].runner;
            ASSERT_EQ(r.Ended(), NetEnd::Last) << "side " << s << " loss " << c.line.loss;
            EXPECT_EQ(r.End_pass(), 1199u);
            EXPECT_EQ(sides[s].played.red.size(), 1200u);
            if (c.reran) {
                EXPECT_GT(r.Figures().reruns, 0) << "side " << s;
            }
        }
        EXPECT_EQ(sides[0].played.red, sides[1].played.red);
        EXPECT_EQ(sides[0].played.green, sides[1].played.green);
        // The hunters did fly: something was pressed on both sides.
        EXPECT_NE(std::count(sides[0].played.red.begin(), sides[0].played.red.end(), 0), 1200);
        EXPECT_NE(std::count(sides[0].played.green.begin(), sides[0].played.green.end(), 0), 1200);
        const uint64_t want = Replayed_checksum(start, sides[0].played, 1199);
        EXPECT_EQ(Snapshot_checksum(sides[0].state), want) << "loss " << c.line.loss;
        EXPECT_EQ(Snapshot_checksum(sides[1].state), want) << "loss " << c.line.loss;
        // Both machines recorded the match both played, pass for pass.
        for (int s = 0; s < 2; s++)
            ExpectReplayAgrees(s, 12);
    }
}

// A checksum goes only for the newest pass both know, so on a slow line
// many passes are never compared; still both name the very first that
// differs, and both keep their replays.
TEST_F(TwoRunners, ADifferenceStopsBothAtItsFirstPass)
{
    InFolder data_folder{VENNAROIKKA_DATA_DIR};
    const Line lines[] = {{0, 0, 0, 0}, {0.05, 0.05, 6, 8}, {0.2, 0.1, 12, 6}};
    for (const Line &l : lines) {
        TempDir replays;
        ResetGame();
        how = l;
        tick = 0;
        line[0].clear();
        line[1].clear();
        sides[0] = Side();
        sides[1] = Side();
        Begin(0, 0, replays.path);
        Play(200);
        ASSERT_EQ(sides[0].runner->Ended(), NetEnd::None);
        // Green's machine hears all of Red's passes so far and then alone has
        // Red one win more: no pass before this one can be played again.
        for (int i = 0; i < 40; i++, tick++)
            Frame(Red);
        tick += 40;
        Frame(Green);
        ASSERT_EQ(sides[1].runner->Confirmed(), sides[1].runner->Pass());
        const uint32_t first = sides[1].runner->Pass();
        sides[1].state.state.ufo1.voitot++;
        Play(tick + 600);
        // As Net_linger does: what is still on its way after the end arrives.
        for (int i = 0; i < 60; i++, tick++) {
            Frame(Red);
            Frame(Green);
        }
        FinishRecordings();
        for (int s = 0; s < 2; s++) {
            ASSERT_EQ(sides[s].runner->Ended(), NetEnd::Desync) << s << ", loss " << l.loss;
            EXPECT_EQ(sides[s].runner->End_pass(), first) << s << ", loss " << l.loss;
            const std::string &kept = sides[s].recording.Path();
            EXPECT_NE(kept.find("/desync-"), std::string::npos) << kept;
            EXPECT_EQ(access(kept.c_str(), R_OK), 0) << kept;
        }
    }
}

TEST_F(TwoRunners, WaitsPastThirtyGuessedPassesAndSpeaksOnlyOnce)
{
    Begin(0);
    sounds.clear();
    const int fire = 1 << C_PHASER; // charged after 25 passes
    // Red fires in its first 30 passes; Green's controls do not arrive (and
    // Red, far ahead, waits every other frame on its way there).
    for (int i = 0; i < 80; i++)
        Frame(Red, sides[0].runner->Pass() < 30 ? fire : 0);
    EXPECT_EQ(sides[0].runner->Pass(), uint32_t(NET_MOST_PREDICTED));
    EXPECT_TRUE(sides[0].runner->Waiting());
    const int launches = Count(Effect(SND_PHASER));
    EXPECT_GT(launches, 0);
    // Green fired from its pass 5 on: Red's machine goes back to pass 5 and
    // plays on from there, unheard, then its next pass.
    for (int i = 0; i < 40; i++)
        Frame(Green, i >= 5 ? fire : 0);
    line[Red].clear();
    sides[0].runner->Received(sides[1].runner->Outgoing(1));
    const int heard = Count(Effect(SND_PHASER)); // Green's machine's too, in this one process
    Frame(Red, 0);
    EXPECT_EQ(sides[0].runner->Figures().reruns, NET_MOST_PREDICTED - 5);
    EXPECT_FALSE(sides[0].runner->Waiting());
    EXPECT_EQ(Count(Effect(SND_PHASER)), heard) << "a re-run pass played its launch";
    // What Red's machine has now is the match with Green's shots in it.
    Played both;
    for (uint32_t p = 0; p <= 30; p++) {
        both.red.push_back(p < 30 ? fire : 0);
        both.green.push_back(p >= 5 ? fire : 0); // pass 30 guessed as 29
    }
    Match_restore(start);
    Played alone = both;
    std::fill(alone.green.begin(), alone.green.end(), 0);
    const uint64_t guessed = Replayed_checksum(start, alone, 30);
    const uint64_t want = Replayed_checksum(start, both, 30);
    EXPECT_NE(guessed, want) << "Green's shots changed nothing: a weak test";
    EXPECT_EQ(Snapshot_checksum(sides[0].state), want);
}

TEST_F(TwoRunners, ALateStarterIsCaughtUpWithinTwoPasses)
{
    Begin(0);
    for (int i = 0; i < 25; i++)
        Frame(Red);
    EXPECT_EQ(sides[0].runner->Figures().syncs, 0) << "nothing heard yet: nothing to keep in step with";
    const uint32_t lead = sides[0].runner->Pass() - sides[1].runner->Pass();
    EXPECT_GE(lead, 10u);
    Play(400);
    const long gap = long(sides[0].runner->Pass()) - long(sides[1].runner->Pass());
    EXPECT_LE(std::labs(gap), 2) << "Red " << sides[0].runner->Pass() << ", Green "
                                 << sides[1].runner->Pass();
    EXPECT_GT(sides[0].runner->Figures().syncs, 0);
    // Caught up, neither waits again for a lead that is not there.
    const long red_syncs = sides[0].runner->Figures().syncs, green_syncs = sides[1].runner->Figures().syncs;
    Play(1000);
    EXPECT_LE(sides[0].runner->Figures().syncs - red_syncs, 2);
    EXPECT_LE(sides[1].runner->Figures().syncs - green_syncs, 2);
}

TEST_F(TwoRunners, HotkeysActAtOnePassOnBoth)
{
    InFolder data_folder{VENNAROIKKA_DATA_DIR};
    TempDir replays;
    how = {0.1, 0.1, 4, 4};
    Begin(600, 0, replays.path);
    const int was = tormays;
    for (tick = 0; tick < 20000; tick++) {
        if (sides[0].runner->Ended() != NetEnd::None && sides[1].runner->Ended() != NetEnd::None)
            break;
        const uint32_t red = sides[0].runner->Pass(), green = sides[1].runner->Pass();
        // The host's collision from F6 at pass 100, Green's P at 200 and 260,
        // and Green's F2, which is not Green's to press, at 300.
        Frame(Red, red == 100 ? NET_COLLISION | (was == 2 ? 0 : NET_COLLISION_ON) : 0);
        Frame(Green, green == 200 || green == 260 ? NET_PAUSE : green == 300 ? NET_F2 : 0);
    }
    for (int s = 0; s < 2; s++) {
        ASSERT_EQ(sides[s].runner->Ended(), NetEnd::Last) << s;
        EXPECT_EQ(sides[s].state.state.tormays, was == 2 ? 0 : 2) << s;
    }
    EXPECT_EQ(Snapshot_checksum(sides[0].state), Snapshot_checksum(sides[1].state));
    // Paused from pass 200 to 260: the pass counters stood still for 60 passes.
    Played none;
    none.red.assign(600, 0);
    none.green.assign(600, 0);
    Replayed_checksum(start, none, 599);
    EXPECT_EQ(the_match.laskuri - sides[0].state.state.laskuri, 60);
    // The replays play the same match: the pause kept as a P of 60 passes
    // after the last pass before it, the host's collision as an F2.
    FinishRecordings();
    for (int s = 0; s < 2; s++) {
        ExpectReplayAgrees(s, 5);
        ReplayPlayer p;
        std::string message;
        ASSERT_TRUE(p.open(sides[s].recording.Path(), message)) << message;
        EXPECT_EQ(p.total(), 540u);
        std::vector<std::pair<uint32_t, int>> keys;
        for (const ReplayEvent &e : p.replay().events)
            keys.push_back({e.pass, e.key == REPLAY_KEY_P ? -int(e.frames) : e.key});
        EXPECT_EQ(keys, (std::vector<std::pair<uint32_t, int>>{{101, 2}, {200, -60}})) << s;
    }
}

TEST(NetCommandLine, HostAndJoin)
{
    struct Case {
        std::vector<const char *> args;
        int status, role;
        const char *port, *address;
    } cases[] = {
        {{"--host"}, -1, ONLINE_HOST, "45000", ""},
        {{"--host", "5000"}, -1, ONLINE_HOST, "5000", ""},
        {{"--host", "--window"}, -1, ONLINE_HOST, "45000", ""},
        {{"--host", "0"}, 2, ONLINE_HOST, "45000", ""},
        {{"--host", "99999"}, 2, ONLINE_HOST, "45000", ""},
        {{"--join"}, -1, ONLINE_JOIN, "45000", ""},
        {{"--join", "[::1]:7000"}, -1, ONLINE_JOIN, "45000", "[::1]:7000"},
        {{"--join", "--window"}, -1, ONLINE_JOIN, "45000", ""},
        {{"--window"}, -1, ONLINE_NONE, "45000", ""},
    };
    for (const Case &c : cases) {
        Settings_defaults();
        std::vector<char *> argv = {const_cast<char *>("vennaroikka")};
        for (const char *a : c.args)
            argv.push_back(const_cast<char *>(a));
        ::testing::internal::CaptureStderr();
        const int status = Settings_command_line(int(argv.size()), argv.data());
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, c.status) << c.args[0];
        if (status != -1)
            continue;
        EXPECT_EQ(online_role, c.role) << c.args[0];
        EXPECT_STREQ(Setting("online", "port"), c.port) << c.args[0];
        EXPECT_STREQ(join_address, c.address) << c.args[0];
    }
    Settings_defaults();
}

// Sessions in one process, serviced in turn.
struct Sessions {
    NetSession host, joiner;
    int port = 0;
    Sessions()
    {
        for (NetSession *s : {&host, &joiner}) {
            s->version = "1.2";
            s->files = {{"Cave.map", 10, 1}, {"ship.dat", 20, 2}};
        }
        host.name = "Host";
        joiner.name = "Joiner";
    }
    bool Open(const char *address = "127.0.0.1")
    {
        std::string error;
        for (port = 46000 + getpid() % 3000; port < 65000; port += 7)
            if (host.Host(port, error))
                break;
        return joiner.Join(address, port, error);
    }
    void Run(int ms, std::vector<NetSession *> more = {})
    {
        for (int t = 0; t < ms; t++) {
            host.Service();
            joiner.Service();
            for (NetSession *s : more)
                s->Service();
            if (joiner.Status() != NetSession::State::Joining && more.empty())
                return;
            usleep(1000);
        }
    }
};

TEST(NetHandshake, RefusesAnotherVersionOrFileNamingIt)
{
    struct Case {
        const char *version;
        NetFile file;
        const char *named;
    } cases[] = {
        {"1.1", {"ship.dat", 20, 2}, "version 1.2 of the game, the player 1.1"},
        {"1.2", {"ship.dat", 20, 3}, "ship.dat differs"},
        {"1.2", {"ship.da", 20, 2}, "does not have ship.dat"},
    };
    for (const Case &c : cases) {
        Sessions s;
        s.joiner.version = c.version;
        s.joiner.files[1] = c.file;
        ASSERT_TRUE(s.Open());
        s.Run(5000);
        EXPECT_EQ(s.joiner.Status(), NetSession::State::Failed);
        EXPECT_NE(s.joiner.Error().find(c.named), std::string::npos) << s.joiner.Error();
        EXPECT_NE(s.host.Status(), NetSession::State::Ready);
    }
}

void One_joiner_per_session(const char *address)
{
    Sessions s;
    ASSERT_TRUE(s.Open(address));
    s.Run(3000);
    ASSERT_EQ(s.joiner.Status(), NetSession::State::Ready);
    ASSERT_EQ(s.host.Status(), NetSession::State::Ready);
    EXPECT_EQ(s.host.Other_name(), "Joiner");
    EXPECT_EQ(s.joiner.Other_name(), "Host");
    EXPECT_EQ(s.joiner.Session(), s.host.Session());
    EXPECT_EQ(s.joiner.Seed(), s.host.Seed());
    // Once a player is there, a look for games on the network is not answered.
    EXPECT_EQ(Net_find_host(s.port, "127.0.0.1", 300), "");

    NetSession third;
    third.version = "1.2";
    third.name = "Third";
    third.files = s.joiner.files;
    std::string error;
    ASSERT_TRUE(third.Join(address, s.port, error));
    for (int t = 0; t < 5000 && third.Status() == NetSession::State::Joining; t++) {
        s.host.Service();
        s.joiner.Service();
        third.Service();
        usleep(1000);
    }
    EXPECT_EQ(third.Status(), NetSession::State::Failed);
    EXPECT_EQ(third.Error(), "the host already has a player");

    if (strchr(address, ':')) {
        // Random datagrams from many IPv6 ports at once, more than the
        // bridge keeps far ends for: the player's is never the one to go.
        std::mt19937 rng(9);
        for (int i = 0; i < 5 * NET_V6_PEERS; i++) {
            const int u = socket(AF_INET6, SOCK_DGRAM, 0);
            sockaddr_in6 to{};
            to.sin6_family = AF_INET6;
            to.sin6_port = htons(uint16_t(s.port));
            to.sin6_addr = in6addr_loopback;
            uint8_t junk[64];
            for (uint8_t &c : junk)
                c = uint8_t(rng());
            sendto(u, junk, sizeof junk, 0, reinterpret_cast<sockaddr *>(&to), sizeof to);
            close(u);
            s.host.Service();
        }
        s.Run(100, {});
        ASSERT_EQ(s.host.Status(), NetSession::State::Ready);
    }

    // A message with another session's number is not the match's.
    NetMessage wrong = Input(0, {1});
    wrong.session = s.host.Session() + 1;
    s.joiner.Send(wrong, true);
    NetMessage right = Input(0, {2});
    right.session = s.host.Session();
    s.joiner.Send(right, true);
    NetMessage got;
    bool had = false;
    for (int t = 0; t < 1000 && !had; t++) {
        s.host.Service();
        s.joiner.Service();
        had = s.host.Next(got);
        usleep(1000);
    }
    ASSERT_TRUE(had);
    EXPECT_EQ(got.inputs, std::vector<uint16_t>{2});
    EXPECT_FALSE(s.host.Next(got));

    // The joiner's machine stops answering: the host knows within 3 s.
    int waited = 0;
    for (; waited < 5000 && s.host.Status() == NetSession::State::Ready; waited++) {
        s.host.Service();
        usleep(1000);
    }
    EXPECT_EQ(s.host.Status(), NetSession::State::Failed);
    EXPECT_EQ(s.host.Error(), "Joiner left the game");
    EXPECT_LE(waited, 3000);
}

bool Ipv6_loopback()
{
    const int u = socket(AF_INET6, SOCK_DGRAM, 0);
    sockaddr_in6 a{};
    a.sin6_family = AF_INET6;
    a.sin6_addr = in6addr_loopback;
    const bool ok = u >= 0 && bind(u, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    if (u >= 0)
        close(u);
    return ok;
}

// Over IPv4, and over IPv6 (which the game carries to ENet through loopback).
TEST(NetHandshake, OneJoinerPerSessionAndGoneWithinThreeSeconds)
{
    std::vector<const char *> addresses = {"127.0.0.1"};
    if (Ipv6_loopback())
        addresses.push_back("::1");
    else
        fprintf(stderr, "no IPv6 loopback here: the host is joined over IPv4 only\n");
    for (const char *address : addresses) {
        SCOPED_TRACE(address);
        One_joiner_per_session(address);
    }
}

TEST(NetHandshake, ASilentConnectionDoesNotKeepAPlayerOut)
{
    Sessions s;
    std::string error;
    for (s.port = 48000 + getpid() % 3000; s.port < 65000; s.port += 7)
        if (s.host.Host(s.port, error))
            break;
    // An ENet connection that never says hello.
    ENetHost *silent = enet_host_create(nullptr, 1, 2, 0, 0);
    ASSERT_NE(silent, nullptr);
    ENetAddress a;
    enet_address_set_host(&a, "127.0.0.1");
    a.port = uint16_t(s.port);
    ASSERT_NE(enet_host_connect(silent, &a, 2, 0), nullptr);
    ENetEvent e;
    for (int t = 0; t < 3500; t++) {
        s.host.Service();
        while (enet_host_service(silent, &e, 0) > 0) {
        }
        usleep(1000);
    }
    ASSERT_TRUE(s.joiner.Join("127.0.0.1", s.port, error));
    for (int t = 0; t < 3000 && s.joiner.Status() == NetSession::State::Joining; t++) {
        s.host.Service();
        s.joiner.Service();
        enet_host_service(silent, &e, 0);
        usleep(1000);
    }
    EXPECT_EQ(s.joiner.Status(), NetSession::State::Ready) << s.joiner.Error();
    enet_host_destroy(silent);
}

TEST(NetHandshake, AWaitingHostAnswersALook)
{
    Sessions s;
    std::string error;
    for (s.port = 47000 + getpid() % 3000; s.port < 65000; s.port += 7)
        if (s.host.Host(s.port, error))
            break;
    // The look goes out on its own socket and is answered from the game's
    // port while the host's game keeps servicing it: a thread stands in.
    std::atomic<bool> stop{false};
    std::thread service([&] {
        while (!stop) {
            s.host.Service();
            usleep(1000);
        }
    });
    const std::string found = Net_find_host(s.port, "127.0.0.1", 2000);
    stop = true;
    service.join();
    EXPECT_EQ(found, "127.0.0.1:" + std::to_string(s.port));
}

// Two machines on one cable and no router: a network namespace each, joined
// by a veth pair, removed again at the end.
struct Cable {
    std::string ns[2];
    bool made = false;
    Cable()
    {
        const std::string tag = "vnk" + std::to_string(getpid());
        ns[0] = tag + "a";
        ns[1] = tag + "b";
        if (geteuid() != 0 || system(("ip netns add " + ns[0] + " 2>/dev/null").c_str()) != 0)
            return;
        made = system(("ip netns add " + ns[1] + " && ip link add link0 netns " + ns[0] +
                       " type veth peer name link0 netns " + ns[1] + " && ip -n " + ns[0] +
                       " addr add 10.78.0.1/30 dev link0 && ip -n " + ns[1] +
                       " addr add 10.78.0.2/30 dev link0 && ip -n " + ns[0] + " link set link0 up && ip -n " +
                       ns[1] + " link set link0 up")
                          .c_str()) == 0;
    }
    ~Cable()
    {
        for (const std::string &n : ns)
            (void)!system(("ip netns delete " + n + " 2>/dev/null").c_str());
    }
    // In a child of this process: enters machine i's namespace.
    bool Enter(int i) const
    {
        const int fd = open(("/run/netns/" + ns[i]).c_str(), O_RDONLY);
        return fd >= 0 && setns(fd, CLONE_NEWNET) == 0;
    }
};

TEST(NetHandshake, AHostAcrossALinkWithNoRouterIsFound)
{
    Cable cable;
    if (!cable.made)
        GTEST_SKIP() << "no network namespaces here (they need root and ip)";
    // No default route: a look sent only to 255.255.255.255 cannot leave.
    const pid_t host = fork();
    if (host == 0) {
        NetSession s;
        std::string error;
        if (!cable.Enter(0) || !s.Host(45000, error))
            _exit(1);
        for (int t = 0; t < 4000; t++) {
            s.Service();
            usleep(1000);
        }
        _exit(0);
    }
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    const pid_t looker = fork();
    if (looker == 0) {
        close(p[0]);
        char found[64] = {0};
        if (cable.Enter(1)) {
            usleep(200000); // the host is listening
            snprintf(found, sizeof found, "%s", Net_find_host(45000, "255.255.255.255", 2000).c_str());
        }
        _exit(write(p[1], found, sizeof found) == ssize_t(sizeof found) ? 0 : 1);
    }
    close(p[1]);
    char found[64] = {0};
    pollfd wait_for{p[0], POLLIN, 0};
    if (poll(&wait_for, 1, 5000) > 0) {
        EXPECT_EQ(read(p[0], found, sizeof found), ssize_t(sizeof found));
    }
    close(p[0]);
    kill(host, SIGKILL);
    kill(looker, SIGKILL);
    waitpid(host, nullptr, 0);
    waitpid(looker, nullptr, 0);
    EXPECT_STREQ(found, "10.78.0.1:45000");
}

TEST(NetHandshake, AHostThatIsNotThereIsToldWithinFiveSeconds)
{
    NetSession s;
    s.version = "1.2";
    std::string error;
    // A port on this machine that nothing listens on.
    ASSERT_TRUE(s.Join("127.0.0.1", 9, error));
    int waited = 0;
    for (; waited < 7000 && s.Status() == NetSession::State::Joining; waited++) {
        s.Service();
        usleep(1000);
    }
    EXPECT_EQ(s.Error(), "the host could not be reached");
    EXPECT_LE(waited, 5000);
}

class NetTwoProcesses : public GameTest {};

TEST_F(NetTwoProcesses, HuntersOnALossyLineEndAlikeAndLetNoThirdIn)
{
    StartTwoPlayer(0, 1);
    TwoProcessMatch how;
    how.loss = 0.05;
    how.passes = 1500;
    how.skill = SKILL_HARD;
    how.hostile = true;
    for (unsigned seed : {1u, 2u}) {
        how.seed = seed;
        NetResult r[2];
        std::string third;
        ASSERT_TRUE(Play_two_processes(how, r, third));
        for (int s = 0; s < 2; s++) {
            EXPECT_STREQ(r[s].error, "") << s;
            EXPECT_EQ(r[s].ended, int(NetEnd::Last)) << s;
            EXPECT_EQ(r[s].end_pass, 1499u) << s;
            EXPECT_TRUE(r[s].replayed_alike) << s;
        }
        EXPECT_EQ(r[0].checksum, r[1].checksum);
        EXPECT_EQ(r[0].wins[0], r[1].wins[0]);
        EXPECT_EQ(r[0].wins[1], r[1].wins[1]);
        EXPECT_GT(r[0].reruns + r[1].reruns, 0) << "the loss should have cost some guesses";
        EXPECT_EQ(third, "the host already has a player");
    }
}

// A desync over ENet: both stop, both name the very pass where Green's
// machine changed its match, however many passes went by uncompared.
TEST_F(NetTwoProcesses, ADesyncIsNamedAtItsFirstPassOnBoth)
{
    StartTwoPlayer(0, 1);
    TwoProcessMatch how;
    how.loss = 0.05;
    how.passes = 1500;
    how.skill = SKILL_HARD;
    how.corrupt_from = 300;
    NetResult r[2];
    std::string third;
    ASSERT_TRUE(Play_two_processes(how, r, third));
    ASSERT_GE(r[1].corrupted_at, 300u) << "Green never knew its passes for sure";
    const std::string said = "The two games differ from pass " + std::to_string(r[1].corrupted_at) + " on";
    for (int s = 0; s < 2; s++) {
        EXPECT_EQ(r[s].ended, int(NetEnd::Desync)) << s;
        EXPECT_EQ(r[s].end_pass, r[1].corrupted_at) << s;
        EXPECT_EQ(std::string(r[s].error).rfind(said, 0), 0u) << r[s].error;
    }
}

} // namespace
