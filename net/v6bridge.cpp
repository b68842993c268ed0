// v6bridge.cpp -- the IPv6 datagrams carried to and from the library's
// IPv4 socket on loopback.
#include "net/v6bridge.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Carries datagrams between one IPv6 socket and UDP sockets on loopback. Join or Host sets up a
// mode, closing whatever was open before, and an open v4 tells Pump that it works for a joiner.
// Data moves only inside Pump, so it has to be called again and again. For a host, each far
// address owns a loopback socket, and the socket a reply comes in on tells which IPv6 address it
// goes to.
constexpr size_t MOST_DATAGRAM = 4096; // well above what a session sends

int udp(int family)
{
    return socket(family, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
}

sockaddr_in loopback(int port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// A socket on 127.0.0.1 at a port of the system's choosing; -1 on failure.
int loopback_socket(int &port)
{
    const int s = udp(AF_INET);
    sockaddr_in a = loopback(0);
    socklen_t n = sizeof a;
    // Binding port 0 makes the system pick one; getsockname then writes the real number into a,
    // where port is read from.
    if (s < 0 || bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr *>(&a), &n) != 0) {
        if (s >= 0)
            close(s);
        return -1;
    }
    port = ntohs(a.sin_port);
    return s;
}

// Compares field by field, leaving out the flow label. The scope matters because the same
// link-local address can exist on two interfaces.
bool same(const sockaddr_in6 &a, const sockaddr_in6 &b)
{
    return a.sin6_port == b.sin6_port && a.sin6_scope_id == b.sin6_scope_id &&
           memcmp(&a.sin6_addr, &b.sin6_addr, sizeof a.sin6_addr) == 0;
}

} // namespace

NetV6Bridge::~NetV6Bridge()
{
    close_all();
}

void NetV6Bridge::close_all()
{
    for (Far &f : far)
        close(f.loopback);
    far.clear();
    if (v6 >= 0)
        close(v6);
    if (v4 >= 0)
        close(v4);
    // With -1 here and far emptied, a second call closes nothing twice.
    v6 = v4 = -1;
}

bool NetV6Bridge::Join(const sockaddr_in6 &to, int &loopback_port, std::string &error)
{
    close_all();
    v6 = udp(AF_INET6);
    // Connecting a UDP socket sends nothing; it fixes the far address, so that plain send works
    // and datagrams from other senders are not delivered.
    if (v6 < 0 || connect(v6, reinterpret_cast<const sockaddr *>(&to), sizeof to) != 0) {
        error = std::string("cannot reach it over IPv6: ") + strerror(errno);
        close_all();
        return false;
    }
    v4 = loopback_socket(loopback_port);
    if (v4 < 0) {
        error = std::string("cannot open a network socket: ") + strerror(errno);
        close_all();
        return false;
    }
    heard_library = false;
    return true;
}

bool NetV6Bridge::Host(int port, std::string &error)
{
    close_all();
    v6 = udp(AF_INET6);
    const int only = 1;
    sockaddr_in6 a{};
    a.sin6_family = AF_INET6;
    a.sin6_port = htons(uint16_t(port));
    a.sin6_addr = in6addr_any;
    // IPv4 goes to the library's own socket on the same port.
    if (v6 < 0 || setsockopt(v6, IPPROTO_IPV6, IPV6_V6ONLY, &only, sizeof only) != 0 ||
        bind(v6, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
        error = strerror(errno);
        close_all();
        return false;
    }
    host_port = port;
    return true;
}

// Unpins every other far end as well, so at most one is pinned.
void NetV6Bridge::Pin(int loopback_port)
{
    for (Far &f : far)
        f.pinned = f.port == loopback_port;
}

void NetV6Bridge::Pump()
{
    if (v6 < 0)
        return;
    uint8_t d[MOST_DATAGRAM];
    moves++;
    if (v4 >= 0) { // the joiner's
        sockaddr_in from{};
        socklen_t n = sizeof from;
        ssize_t got;
        // The sockets do not block, so an empty queue gives -1 and ends the loop; an empty
        // datagram gives 0 and is still carried.
        while ((got = recvfrom(v4, d, sizeof d, 0, reinterpret_cast<sockaddr *>(&from), &n)) >= 0) {
            // Only the library on this machine speaks to this socket.
            if (from.sin_addr.s_addr == htonl(INADDR_LOOPBACK)) {
                library = from;
                heard_library = true;
                (void)!send(v6, d, size_t(got), 0);
            }
            n = sizeof from;
        }
        // What arrives before the library has sent anything is read and dropped, as its port is
        // not known yet.
        while ((got = recv(v6, d, sizeof d, 0)) >= 0)
            if (heard_library)
                (void)!sendto(v4, d, size_t(got), 0, reinterpret_cast<const sockaddr *>(&library),
                              sizeof library);
        return;
    }
    sockaddr_in6 from{};
    socklen_t n = sizeof from;
    ssize_t got;
    while ((got = recvfrom(v6, d, sizeof d, 0, reinterpret_cast<sockaddr *>(&from), &n)) >= 0) {
        n = sizeof from;
        Far *to = nullptr;
        for (Far &f : far)
            to = same(f.address, from) ? &f : to;
        if (!to) {
            // A new far end: the one heard from longest ago makes room.
            if (far.size() >= size_t(NET_V6_PEERS)) {
                // Age is counted in Pump calls, not time. With ends last heard at 9, 3 (pinned)
                // and 5, the one at 5 goes. One is always found, since a single end at most is
                // pinned.
                size_t oldest = far.size();
                for (size_t i = 0; i < far.size(); i++)
                    if (!far[i].pinned && (oldest == far.size() || far[i].last < far[oldest].last))
                        oldest = i;
                close(far[oldest].loopback);
                far.erase(far.begin() + long(oldest));
            }
            Far f;
            f.address = from;
            f.loopback = loopback_socket(f.port);
            const sockaddr_in library_at = loopback(host_port);
            if (f.loopback < 0 || connect(f.loopback, reinterpret_cast<const sockaddr *>(&library_at),
                                          sizeof library_at) != 0) {
                if (f.loopback >= 0)
                    close(f.loopback);
                // Only this datagram is lost; the next from the same address tries again.
                continue;
            }
            far.push_back(f);
            // Taken after push_back, which may move the elements.
            to = &far.back();
        }
        to->last = moves;
        (void)!send(to->loopback, d, size_t(got), 0);
    }
    for (Far &f : far)
        while ((got = recv(f.loopback, d, sizeof d, 0)) >= 0)
            (void)!sendto(v6, d, size_t(got), 0, reinterpret_cast<const sockaddr *>(&f.address),
                          sizeof f.address);
}
