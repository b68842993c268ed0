// messages.cpp -- the messages' bytes: a mark, the kind, the session, then
// the kind's fields, little-endian, with every length checked on reading.
#include "net/messages.h"

#include <cstring>

namespace {

const uint8_t MARK[4] = {'V', 'N', 'R', 'K'};

struct Out {
    std::vector<uint8_t> b;
    void u8(uint8_t v) { b.push_back(v); }
    void u16(uint16_t v)
    {
        u8(uint8_t(v));
        u8(uint8_t(v >> 8));
    }
    void u32(uint32_t v)
    {
        u16(uint16_t(v));
        u16(uint16_t(v >> 16));
    }
    void u64(uint64_t v)
    {
        u32(uint32_t(v));
        u32(uint32_t(v >> 32));
    }
    void text(const std::string &s, size_t most)
    {
        const size_t n = s.size() < most ? s.size() : most;
        u8(uint8_t(n));
        b.insert(b.end(), s.begin(), s.begin() + long(n));
    }
};

struct In {
    const uint8_t *p;
    size_t left;
    bool ok = true;
    bool take(size_t n)
    {
        if (!ok || left < n)
            return ok = false;
        return true;
    }
    uint8_t u8()
    {
        if (!take(1))
            return 0;
        left--;
        return *p++;
    }
    uint16_t u16()
    {
        const uint16_t lo = u8();
        return uint16_t(lo | u8() << 8);
    }
    uint32_t u32()
    {
        const uint32_t lo = u16();
        return lo | uint32_t(u16()) << 16;
    }
    uint64_t u64()
    {
        const uint64_t lo = u32();
        return lo | uint64_t(u32()) << 32;
    }
    std::string text(size_t most)
    {
        const size_t n = u8();
        if (n > most || !take(n)) {
            ok = false;
            return "";
        }
        std::string s(reinterpret_cast<const char *>(p), n);
        p += n;
        left -= n;
        // Shown on the screen and the console: no control characters.
        for (unsigned char c : s)
            if (c < 32 || c == 127)
                ok = false;
        return s;
    }
};

constexpr size_t TEXT_MOST = 200;

} // namespace

std::vector<uint8_t> Net_encode(const NetMessage &m)
{
    Out o;
    o.b.assign(MARK, MARK + 4);
    o.u8(m.kind);
    o.u32(m.session);
    switch (m.kind) {
    case NET_HELLO:
        o.text(m.version, NET_NAME_BYTES);
        o.text(m.name, NET_NAME_BYTES);
        o.u8(uint8_t(m.files.size() < NET_MOST_FILES ? m.files.size() : NET_MOST_FILES));
        for (size_t i = 0; i < m.files.size() && i < NET_MOST_FILES; i++) {
            o.text(m.files[i].name, NET_NAME_BYTES);
            o.u32(m.files[i].size);
            o.u32(m.files[i].crc);
        }
        break;
    case NET_WELCOME:
        o.u32(m.seed);
        o.text(m.name, NET_NAME_BYTES);
        break;
    case NET_REFUSE: o.text(m.text, TEXT_MOST); break;
    case NET_CHOICES:
        o.text(m.name, NET_NAME_BYTES);
        o.u8(m.ship);
        o.u8(m.voice);
        break;
    case NET_START:
        for (uint8_t v : {m.arena, m.tormays, m.info_box, m.kello, m.tiedot})
            o.u8(v);
        break;
    case NET_INPUT:
        o.u32(m.frame);
        o.u32(m.first);
        o.u32(m.ack);
        o.u32(m.checked);
        o.u64(m.checksum);
        o.u8(uint8_t(m.ahead));
        o.u8(uint8_t(m.inputs.size() < NET_MOST_INPUTS ? m.inputs.size() : NET_MOST_INPUTS));
        for (size_t i = 0; i < m.inputs.size() && i < NET_MOST_INPUTS; i++)
            o.u16(m.inputs[i]);
        break;
    case NET_STOP:
    case NET_HERE: o.u32(m.pass); break;
    case NET_LOOK:
    case NET_BEAT: break;
    }
    return o.b;
}

bool Net_decode(const uint8_t *bytes, size_t size, NetMessage &m)
{
    if (!bytes || size < 9 || memcmp(bytes, MARK, 4) != 0)
        return false;
    In in{bytes + 4, size - 4};
    m = NetMessage();
    m.kind = NetKind(in.u8());
    m.session = in.u32();
    switch (m.kind) {
    case NET_HELLO: {
        m.version = in.text(NET_NAME_BYTES);
        m.name = in.text(NET_NAME_BYTES);
        const size_t n = in.u8();
        if (n > NET_MOST_FILES)
            return false;
        for (size_t i = 0; i < n && in.ok; i++) {
            NetFile f;
            f.name = in.text(NET_NAME_BYTES);
            f.size = in.u32();
            f.crc = in.u32();
            m.files.push_back(f);
        }
        break;
    }
    case NET_WELCOME:
        m.seed = in.u32();
        m.name = in.text(NET_NAME_BYTES);
        break;
    case NET_REFUSE: m.text = in.text(TEXT_MOST); break;
    case NET_CHOICES:
        m.name = in.text(NET_NAME_BYTES);
        m.ship = in.u8();
        m.voice = in.u8();
        break;
    case NET_START:
        m.arena = in.u8();
        m.tormays = in.u8();
        m.info_box = in.u8();
        m.kello = in.u8();
        m.tiedot = in.u8();
        break;
    case NET_INPUT: {
        m.frame = in.u32();
        m.first = in.u32();
        m.ack = in.u32();
        m.checked = in.u32();
        m.checksum = in.u64();
        m.ahead = int8_t(in.u8());
        const size_t n = in.u8();
        if (n > NET_MOST_INPUTS)
            return false;
        for (size_t i = 0; i < n && in.ok; i++)
            m.inputs.push_back(in.u16());
        break;
    }
    case NET_STOP:
    case NET_HERE: m.pass = in.u32(); break;
    case NET_LOOK:
    case NET_BEAT: break;
    default: return false;
    }
    // A message is its fields exactly: nothing missing, nothing after.
    return in.ok && in.left == 0;
}
