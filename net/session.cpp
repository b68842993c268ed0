// session.cpp -- the connection, the handshake and the watch on the other side.
#include "net/session.h"

#include <enet/time.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netdb.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <utility>

namespace {

// Why the host lets a peer go, as ENet's disconnect carries it.
enum : uint32_t { LET_GO = 0, FULL = 1, REFUSED = 2 };

constexpr uint32_t REACH_MS = 4500; // the most a join may take: told within 5 s
// The other side gone: silent this long (ENet pings every half second), so
// that the player is told within 3 s.
constexpr uint32_t SILENT_MS = 2500;
// ENet's own end of a peer whose reliable packets go unanswered: later than
// ours, since on a slow, lossy line a ping lost twice or three times in a row
// takes ENet past 2.5 s while the controls still come many times a second.
constexpr uint32_t ENET_GIVES_UP_MS = 10000;
constexpr size_t MOST_PACKET = 4096;

std::vector<std::pair<ENetHost *, NetSession *>> sessions;

bool enet_started = false;

uint32_t random_word()
{
    std::random_device rd;
    uint32_t v = 0;
    while (v == 0)
        v = rd();
    return v;
}

// ENet drops unreliable packets on a line whose round trip grows or jitters,
// to spare its bandwidth; the controls are a few hundred bytes a second and
// each one lost costs guesses, so they are never dropped for that.
void unthrottled(ENetPeer *p)
{
    if (!p)
        return;
    enet_peer_throttle_configure(p, ENET_PEER_PACKET_THROTTLE_INTERVAL, ENET_PEER_PACKET_THROTTLE_SCALE, 0);
    p->packetThrottle = ENET_PEER_PACKET_THROTTLE_SCALE;
}

std::string differs(const std::vector<NetFile> &host, const std::vector<NetFile> &joiner)
{
    for (const NetFile &h : host) {
        const NetFile *j = nullptr;
        for (const NetFile &f : joiner)
            j = f.name == h.name ? &f : j;
        if (!j)
            return "the other game does not have " + h.name;
        if (j->size != h.size || j->crc != h.crc)
            return h.name + " differs between the two games";
    }
    for (const NetFile &f : joiner) {
        bool there = false;
        for (const NetFile &h : host)
            there = there || h.name == f.name;
        if (!there)
            return "the host's game does not have " + f.name;
    }
    return "";
}

} // namespace

bool Net_parse_address(const std::string &text, int default_port, std::string &host, int &port,
                       std::string &error)
{
    port = default_port;
    std::string rest;
    if (!text.empty() && text[0] == '[') {
        const size_t close = text.find(']');
        if (close == std::string::npos) {
            error = "\"" + text + "\": a ']' is missing";
            return false;
        }
        host = text.substr(1, close - 1);
        rest = text.substr(close + 1);
        if (!rest.empty() && rest[0] != ':') {
            error = "\"" + text + "\": only a port may follow ']'";
            return false;
        }
    } else {
        const size_t colon = text.find(':');
        if (colon != std::string::npos && text.find(':', colon + 1) != std::string::npos) {
            error = "\"" + text + "\": an IPv6 address goes in brackets, [address]:port";
            return false;
        }
        host = text.substr(0, colon);
        rest = colon == std::string::npos ? "" : text.substr(colon);
    }
    if (!rest.empty()) {
        const std::string digits = rest.substr(1);
        char *end = nullptr;
        const long p = strtol(digits.c_str(), &end, 10);
        if (digits.empty() || *end || p < 1 || p > 65535) {
            error = "\"" + text + "\": the port must be 1 to 65535";
            return false;
        }
        port = int(p);
    }
    if (host.empty()) {
        error = "\"" + text + "\": no address";
        return false;
    }
    return true;
}

std::vector<std::string> Net_local_addresses(bool ipv6)
{
    std::vector<std::string> out;
    ifaddrs *list = nullptr;
    if (getifaddrs(&list) != 0)
        return out;
    for (int family : {AF_INET, AF_INET6}) {
        for (ifaddrs *a = list; a; a = a->ifa_next) {
            if (!a->ifa_addr || a->ifa_addr->sa_family != family || (a->ifa_flags & IFF_LOOPBACK))
                continue;
            char text[INET6_ADDRSTRLEN];
            if (family == AF_INET) {
                inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in *>(a->ifa_addr)->sin_addr, text,
                          sizeof text);
                out.push_back(text);
                continue;
            }
            const in6_addr &v6 = reinterpret_cast<sockaddr_in6 *>(a->ifa_addr)->sin6_addr;
            // Only the global ones: a link's own address needs its interface named.
            if (!ipv6 || IN6_IS_ADDR_LINKLOCAL(&v6) || IN6_IS_ADDR_LOOPBACK(&v6))
                continue;
            inet_ntop(AF_INET6, &v6, text, sizeof text);
            out.push_back("[" + std::string(text) + "]");
        }
    }
    freeifaddrs(list);
    return out;
}

namespace {

// Where a look goes: to broadcast_to and, when that is the whole local
// network (255.255.255.255), to each network's own broadcast address too,
// since the kernel sends the former only where the default route leads: a
// network with no router, or another than the default route's, never
// heard it.
std::vector<sockaddr_in> look_targets(int port, const char *broadcast_to)
{
    std::vector<sockaddr_in> out(1);
    out[0].sin_family = AF_INET;
    out[0].sin_port = htons(uint16_t(port));
    if (inet_pton(AF_INET, broadcast_to, &out[0].sin_addr) != 1)
        return {};
    if (out[0].sin_addr.s_addr != htonl(INADDR_BROADCAST))
        return out;
    ifaddrs *list = nullptr;
    if (getifaddrs(&list) != 0)
        return out;
    for (ifaddrs *a = list; a; a = a->ifa_next) {
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET || !a->ifa_netmask ||
            (a->ifa_flags & (IFF_UP | IFF_BROADCAST | IFF_LOOPBACK)) != (IFF_UP | IFF_BROADCAST))
            continue;
        // From the address and its mask: an address given without "brd" has
        // no broadcast address of its own, yet its network has one.
        const uint32_t address = ntohl(reinterpret_cast<sockaddr_in *>(a->ifa_addr)->sin_addr.s_addr);
        const uint32_t mask = ntohl(reinterpret_cast<sockaddr_in *>(a->ifa_netmask)->sin_addr.s_addr);
        if (mask >= 0xfffffffeu) // a point-to-point /31 or a lone /32
            continue;
        sockaddr_in to = out[0];
        to.sin_addr.s_addr = htonl(address | ~mask);
        bool known = false;
        for (const sockaddr_in &t : out)
            known = known || t.sin_addr.s_addr == to.sin_addr.s_addr;
        if (!known)
            out.push_back(to);
    }
    freeifaddrs(list);
    return out;
}

} // namespace

std::string Net_find_host(int port, const char *broadcast_to, int wait_ms)
{
    const int s = socket(AF_INET, SOCK_DGRAM, 0);
    if (s < 0)
        return "";
    const int yes = 1;
    setsockopt(s, SOL_SOCKET, SO_BROADCAST, &yes, sizeof yes);
    const std::vector<sockaddr_in> targets = look_targets(port, broadcast_to);
    NetMessage look;
    look.kind = NET_LOOK;
    const std::vector<uint8_t> bytes = Net_encode(look);
    std::string found;
    for (int waited = 0; waited < wait_ms && found.empty(); waited += 500) {
        for (const sockaddr_in &to : targets) // one that cannot be reached does not stop the others
            sendto(s, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr *>(&to), sizeof to);
        pollfd p{s, POLLIN, 0};
        while (found.empty() && poll(&p, 1, wait_ms - waited < 500 ? wait_ms - waited : 500) > 0) {
            uint8_t in[64];
            sockaddr_in from{};
            socklen_t len = sizeof from;
            const ssize_t n = recvfrom(s, in, sizeof in, 0, reinterpret_cast<sockaddr *>(&from), &len);
            NetMessage m;
            if (n > 0 && Net_decode(in, size_t(n), m) && m.kind == NET_HERE && m.pass > 0 && m.pass < 65536) {
                char text[INET_ADDRSTRLEN];
                inet_ntop(AF_INET, &from.sin_addr, text, sizeof text);
                found = std::string(text) + ":" + std::to_string(m.pass);
            }
        }
    }
    close(s);
    return found;
}

NetSession::NetSession()
{
    if (!enet_started && enet_initialize() == 0)
        enet_started = true;
}

void NetSession::Keep_alive(bool on)
{
    if (on == keeping)
        return;
    keeping = on;
    if (on) {
        keeper = std::thread([this] {
            while (keeping) {
                Service();
                usleep(10000);
            }
        });
    } else {
        keeper.join();
    }
}

NetSession::~NetSession()
{
    Keep_alive(false);
    if (host) {
        Leave();
        for (size_t i = 0; i < sessions.size(); i++)
            if (sessions[i].first == host)
                sessions.erase(sessions.begin() + long(i));
        enet_host_destroy(host);
    }
}

// Drops what the lossy line loses and answers a joiner looking on the local
// network; the rest goes on to ENet, which checks its own headers.
int NetSession::intercept(ENetHost *h, ENetEvent *)
{
    NetSession *self = nullptr;
    for (auto &s : sessions)
        self = s.first == h ? s.second : self;
    if (!self)
        return 0;
    if (self->drop_chance > 0) {
        self->rng = self->rng * 1103515245u + 12345u;
        if (double((self->rng >> 8) & 0xffff) / 65536.0 < self->drop_chance)
            return 1;
    }
    NetMessage m;
    if (Net_decode(h->receivedData, h->receivedDataLength, m)) {
        if (m.kind == NET_LOOK && self->hosting && !self->peer) {
            NetMessage here;
            here.kind = NET_HERE;
            here.pass = uint32_t(self->port);
            const std::vector<uint8_t> bytes = Net_encode(here);
            ENetBuffer b;
            b.data = const_cast<uint8_t *>(bytes.data());
            b.dataLength = bytes.size();
            enet_socket_send(h->socket, &h->receivedAddress, &b, 1);
        }
        return 1;
    }
    return 0;
}

bool NetSession::Host(int on_port, std::string &why)
{
    ENetAddress a;
    a.host = ENET_HOST_ANY;
    a.port = uint16_t(on_port);
    // Room for a third to be told that the game is full.
    host = enet_host_create(&a, 4, 2, 0, 0);
    if (!host) {
        why = "cannot listen on port " + std::to_string(on_port) + " (is another game there?)";
        return false;
    }
    host->maximumPacketSize = MOST_PACKET;
    host->maximumWaitingData = 64 * MOST_PACKET;
    host->intercept = intercept;
    sessions.push_back({host, this});
    std::string no_v6;
    bridge.Host(on_port, no_v6); // without it the host takes IPv4 alone
    hosting = true;
    port = on_port;
    rng = drop_seed;
    state = State::Listening;
    return true;
}

bool NetSession::Join(const std::string &name_or_address, int to_port, std::string &why)
{
    // IPv4 where the host has it; IPv6 through the bridge otherwise.
    addrinfo hints{}, *found = nullptr;
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    if (getaddrinfo(name_or_address.c_str(), nullptr, &hints, &found) != 0 || !found) {
        why = "no such host: " + name_or_address;
        return false;
    }
    const addrinfo *v4 = nullptr, *v6 = nullptr;
    for (const addrinfo *i = found; i; i = i->ai_next) {
        if (i->ai_family == AF_INET && !v4)
            v4 = i;
        if (i->ai_family == AF_INET6 && !v6)
            v6 = i;
    }
    ENetAddress a;
    if (v4) {
        a.host = reinterpret_cast<const sockaddr_in *>(v4->ai_addr)->sin_addr.s_addr;
        a.port = uint16_t(to_port);
    } else if (v6) {
        sockaddr_in6 to = *reinterpret_cast<const sockaddr_in6 *>(v6->ai_addr);
        to.sin6_port = htons(uint16_t(to_port));
        int through = 0;
        if (!bridge.Join(to, through, why)) {
            freeaddrinfo(found);
            return false;
        }
        a.host = htonl(INADDR_LOOPBACK);
        a.port = uint16_t(through);
    }
    freeaddrinfo(found);
    if (!v4 && !v6) {
        why = "no such host: " + name_or_address;
        return false;
    }
    host = enet_host_create(nullptr, 1, 2, 0, 0);
    if (!host) {
        why = "cannot open a network socket";
        return false;
    }
    host->maximumPacketSize = MOST_PACKET;
    host->maximumWaitingData = 64 * MOST_PACKET;
    host->intercept = intercept;
    sessions.push_back({host, this});
    rng = drop_seed;
    peer = enet_host_connect(host, &a, 2, 0);
    if (!peer) {
        why = "cannot connect to " + name_or_address;
        return false;
    }
    enet_peer_timeout(peer, 32, ENET_GIVES_UP_MS / 2, ENET_GIVES_UP_MS);
    state = State::Joining;
    started = enet_time_get();
    return true;
}

void NetSession::fail(const std::string &why)
{
    if (state == State::Failed)
        return;
    state = State::Failed;
    error = why;
}

int NetSession::Round_trip_ms() const
{
    return peer ? int(peer->roundTripTime) : 0;
}

void NetSession::Send(const NetMessage &m, bool reliable)
{
    if (!peer || state != State::Ready)
        return;
    const std::vector<uint8_t> bytes = Net_encode(m);
    said = enet_time_get();
    ENetPacket *p = enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (enet_peer_send(peer, reliable ? 0 : 1, p) != 0)
        enet_packet_destroy(p);
}

void NetSession::Flush()
{
    if (!host)
        return;
    enet_host_flush(host);
    bridge.Pump();
}

bool NetSession::Next(NetMessage &m)
{
    if (inbox.empty())
        return false;
    m = inbox.front();
    inbox.pop_front();
    return true;
}

void NetSession::Leave()
{
    if (host && peer && state == State::Ready) {
        enet_peer_disconnect_now(peer, LET_GO);
        enet_host_flush(host);
        bridge.Pump();
    }
    peer = nullptr;
}

void NetSession::hello(ENetPeer *from, const NetMessage &m)
{
    auto refuse = [&](const std::string &why) {
        NetMessage r;
        r.kind = NET_REFUSE;
        r.text = why;
        const std::vector<uint8_t> bytes = Net_encode(r);
        enet_peer_send(from, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
        enet_peer_disconnect_later(from, REFUSED);
        pending = nullptr;
    };
    if (m.version != version) {
        refuse("the host runs version " + version + " of the game, the player " + m.version);
        return;
    }
    const std::string d = differs(files, m.files);
    if (!d.empty()) {
        refuse(d);
        return;
    }
    pending = nullptr;
    peer = from;
    other = m.name;
    session = random_word();
    seed = random_word();
    enet_peer_timeout(peer, 32, ENET_GIVES_UP_MS / 2, ENET_GIVES_UP_MS);
    unthrottled(peer);
    NetMessage w;
    w.kind = NET_WELCOME;
    w.session = session;
    w.seed = seed;
    w.name = name;
    state = State::Ready;
    heard = enet_time_get();
    Send(w, true);
}

void NetSession::on_receive(ENetPeer *from, const ENetPacket *packet)
{
    NetMessage m;
    if (!Net_decode(packet->data, packet->dataLength, m)) {
        dropped++;
        return;
    }
    if (hosting && from == pending && m.kind == NET_HELLO && m.session == 0) {
        hello(from, m);
        return;
    }
    if (from != peer) {
        dropped++;
        return;
    }
    if (!hosting && state == State::Joining) {
        if (m.kind == NET_WELCOME && m.session != 0) {
            session = m.session;
            seed = m.seed;
            other = m.name;
            state = State::Ready;
            heard = enet_time_get();
        } else if (m.kind == NET_REFUSE) {
            fail("the host refused: " + m.text);
        } else {
            dropped++;
        }
        return;
    }
    // After the handshake only this session's messages of the match count.
    if (state != State::Ready || m.session != session) {
        dropped++;
        return;
    }
    heard = enet_time_get();
    if (m.kind == NET_BEAT)
        return;
    if ((m.kind < NET_CHOICES || m.kind > NET_STOP) && m.kind != NET_CHECKS) {
        dropped++;
        return;
    }
    inbox.push_back(m);
}

void NetSession::Service()
{
    if (!host)
        return;
    bridge.Pump();
    ENetEvent e;
    while (host && enet_host_service(host, &e, 0) > 0) {
        switch (e.type) {
        case ENET_EVENT_TYPE_CONNECT:
            if (hosting) {
                if (peer || pending) {
                    enet_peer_disconnect(e.peer, FULL);
                } else {
                    pending = e.peer;
                    pending_since = enet_time_get();
                    enet_peer_timeout(pending, 32, ENET_GIVES_UP_MS / 2, ENET_GIVES_UP_MS);
                }
            } else if (e.peer == peer) {
                unthrottled(peer);
                NetMessage h;
                h.kind = NET_HELLO;
                h.version = version;
                h.name = name;
                h.files = files;
                const std::vector<uint8_t> bytes = Net_encode(h);
                enet_peer_send(peer, 0,
                               enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
            }
            break;
        case ENET_EVENT_TYPE_RECEIVE:
            on_receive(e.peer, e.packet);
            enet_packet_destroy(e.packet);
            break;
        case ENET_EVENT_TYPE_DISCONNECT:
            if (e.peer == pending) {
                pending = nullptr;
            } else if (e.peer == peer) {
                peer = nullptr;
                if (state == State::Ready)
                    fail(other + " left the game");
                else if (e.data == FULL)
                    fail("the host already has a player");
                else if (e.data == REFUSED)
                    fail(error.empty() ? "the host refused" : error);
                else
                    fail("the host could not be reached");
            }
            break;
        case ENET_EVENT_TYPE_NONE: break;
        }
    }
    const uint32_t t = enet_time_get();
    // A connection that says nothing does not keep the place of a player.
    if (pending && ENET_TIME_DIFFERENCE(t, pending_since) > SILENT_MS) {
        enet_peer_reset(pending);
        pending = nullptr;
    }
    if (state == State::Joining && t - started > REACH_MS)
        fail("the host could not be reached");
    // Each side says something at least every 200 ms (a beat when it has
    // nothing else to say, as in a dialog): nothing of this session for
    // 2.5 s and the other side is gone. (ENet's own pings would not do: it
    // counts only their answers, which a lossy line loses twice in a row
    // often enough.)
    if (state == State::Ready && peer && ENET_TIME_DIFFERENCE(t, said) > 200) {
        NetMessage beat;
        beat.kind = NET_BEAT;
        beat.session = session;
        Send(beat, false);
    }
    if (state == State::Ready && ENET_TIME_DIFFERENCE(t, heard) > SILENT_MS)
        fail(other + " left the game");
    if (hosting && peer)
        bridge.Pin(peer->address.port);
    // What the service sent, on its way over IPv6 at once.
    bridge.Pump();
}
