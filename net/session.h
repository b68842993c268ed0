// session.h -- one online match's connection on ENet: a host that waits on
// its port and takes one player, a joiner that finds it by address or on the
// local network, the handshake that makes sure both play the same game on
// the same files, and the messages of the match after it. One UDP port;
// channel 0 reliable (the set-up), channel 1 unreliable and sequenced (the
// controls and checksums). Nothing here waits: Service() takes what came.
#pragma once

#include <enet/enet.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <thread>
#include <string>
#include <vector>

#include "net/messages.h"
#include "net/v6bridge.h"

// The address to join: "1.2.3.4", "1.2.3.4:5000", "name", "name:5000",
// "[::1]:5000". False with a reason the player can read.
bool Net_parse_address(const std::string &text, int default_port, std::string &host, int &port,
                       std::string &error);

// The addresses of this machine that another could reach it at: IPv4, and
// with ipv6 the global IPv6 ones in brackets.
std::vector<std::string> Net_local_addresses(bool ipv6 = false);

// Looks on the local network for a host on the port (a broadcast to
// broadcast_to, normally 255.255.255.255, which also goes to each local
// network's own broadcast address), for at most wait_ms; the first host to
// answer, as "address:port", or "" when none did.
std::string Net_find_host(int port, const char *broadcast_to, int wait_ms);

class NetSession {
public:
    enum class State { Idle, Listening, Joining, Ready, Failed };

    NetSession();
    ~NetSession();
    NetSession(const NetSession &) = delete;
    NetSession &operator=(const NetSession &) = delete;

    // What this side tells the other in the handshake.
    std::string version, name;
    std::vector<NetFile> files;
    // Every incoming datagram is dropped with this chance (the tests' and
    // the bench's lossy line); 0 in the game.
    double drop_chance = 0;
    unsigned drop_seed = 1;

    bool Host(int port, std::string &error);
    bool Join(const std::string &host, int port, std::string &error);
    // Takes every event waiting, at once. Fails the session (State::Failed,
    // Error()) when the other side refuses, cannot be reached within 5 s,
    // leaves or is silent for 3 s.
    void Service();
    State Status() const { return state; }
    const std::string &Error() const { return error; }
    // The other player's name, the session and the seed (after the handshake).
    const std::string &Other_name() const { return other; }
    void Set_other_name(const std::string &n) { other = n; }
    uint32_t Session() const { return session; }
    uint32_t Seed() const { return seed; }
    int Round_trip_ms() const;
    // A message of the match from the other side, if one is waiting.
    bool Next(NetMessage &m);
    void Send(const NetMessage &m, bool reliable);
    // Sends what Send queued now, not at the next Service().
    void Flush();
    // The host takes joiners over IPv6 too (where the machine has it).
    bool Hosts_ipv6() const { return bridge.Open(); }
    // While on, a thread of its own services the connection, so that a
    // dialog that holds the game's only thread does not lose the other side.
    // Nothing else may touch the session until it is off again.
    void Keep_alive(bool on);
    // Lets the other side know at once that this one is gone.
    void Leave();
    // What went over the line, ENet's headers with it.
    unsigned long Bytes_sent() const { return host ? host->totalSentData : 0; }
    unsigned long Bytes_received() const { return host ? host->totalReceivedData : 0; }
    // Datagrams that were not a message of this match, dropped.
    long dropped = 0;

private:
    static int intercept(ENetHost *host, ENetEvent *event);
    void fail(const std::string &why);
    void on_receive(ENetPeer *from, const ENetPacket *packet);
    void hello(ENetPeer *from, const NetMessage &m);

    ENetHost *host = nullptr;
    NetV6Bridge bridge;          // IPv6, which ENet does not speak, through loopback
    ENetPeer *peer = nullptr;    // the other player, once there
    ENetPeer *pending = nullptr; // a joiner before its hello
    State state = State::Idle;
    bool hosting = false;
    int port = 0;
    std::string error, other;
    uint32_t session = 0, seed = 0;
    uint32_t started = 0, pending_since = 0, heard = 0, said = 0;
    std::deque<NetMessage> inbox;
    std::thread keeper;
    std::atomic<bool> keeping{false};
    unsigned rng = 1;
};
