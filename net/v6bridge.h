// v6bridge.h -- IPv6 for a session whose network library speaks IPv4 only:
// the library talks to a socket of ours on 127.0.0.1, and we carry its
// datagrams, untouched, to and from the other side over IPv6. The joiner's
// bridge has one far end; the host's takes up to NET_V6_PEERS of them (the
// newest), each with a loopback socket of its own, so that the library sees
// each as a peer of its own and refuses a third as it would over IPv4.
#pragma once

#include <netinet/in.h>

#include <string>
#include <vector>

constexpr int NET_V6_PEERS = 8;

class NetV6Bridge {
public:
    NetV6Bridge() = default;
    ~NetV6Bridge();
    NetV6Bridge(const NetV6Bridge &) = delete;
    NetV6Bridge &operator=(const NetV6Bridge &) = delete;

    // The joiner's: datagrams for `to` go to the loopback port returned,
    // which the library is to connect to.
    bool Join(const sockaddr_in6 &to, int &loopback_port, std::string &error);
    // The host's: IPv6 datagrams on port reach the library's own socket on
    // that port (IPv4 ones go there directly). False where the machine has
    // no IPv6; the host then takes IPv4 alone.
    bool Host(int port, std::string &error);
    // Moves what is waiting, both ways, without waiting.
    void Pump();
    // The host's player came through the loopback port: its far end never
    // makes room for a new one, however many knock.
    void Pin(int loopback_port);
    bool Open() const { return v6 >= 0; }

private:
    struct Far {
        sockaddr_in6 address{};
        int loopback = -1; // connected to the library's socket
        int port = 0;      // its own port, as the library sees it
        unsigned long last = 0;
        bool pinned = false;
    };
    void close_all();
    int v6 = -1;
    // The joiner's loopback socket and where the library's datagrams come from.
    int v4 = -1;
    sockaddr_in library{};
    bool heard_library = false;
    // The host's library port and its far ends.
    int host_port = 0;
    std::vector<Far> far;
    unsigned long moves = 0;
};
