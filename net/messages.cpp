// messages.cpp -- the messages' bytes: a mark, the kind, the session, then
// the kind's fields, little-endian, with every length checked on reading.
#include "net/messages.h"

#include "replay/bytes.h"

#include <cstring>

namespace {

// Net_decode compares these four bytes before it reads any field.
const uint8_t MARK[4] = {'V', 'N', 'R', 'K'};

// A text field: its length in a byte, cut to most.
void text(ByteWriter &o, const std::string &s, size_t most)
{
    // The limit counts bytes, not characters, and must stay at 255 or less to fit the length byte.
    o.str8(s.size() < most ? s : s.substr(0, most));
}

// Read back: longer than most, or holding a control character (it is shown
// on the screen and the console), fails the message.
std::string text(ByteReader &in, size_t most)
{
    std::string s = in.str8();
    if (s.size() > most)
        in.failed = true;
    // Read as unsigned, the bytes of UTF-8 letters are 128 and up and pass; as signed chars they
    // would be negative and fail the test against 32.
    for (unsigned char c : s)
        if (c < 32 || c == 127)
            in.failed = true;
    return s;
}

constexpr size_t TEXT_MOST = 200;

} // namespace

// The order of the writes is the format: Net_decode reads the same fields in the same order and
// widths, so a change here needs its twin there.
std::vector<uint8_t> Net_encode(const NetMessage &m)
{
    ByteWriter o;
    o.raw(MARK, 4);
    o.u8(m.kind);
    o.u32(m.session);
    switch (m.kind) {
    case NET_HELLO:
        text(o, m.version, NET_NAME_BYTES);
        text(o, m.name, NET_NAME_BYTES);
        // The count is capped just as the loop is: 20 files write a count of 16 and then 16
        // entries.
        o.u8(uint8_t(m.files.size() < NET_MOST_FILES ? m.files.size() : NET_MOST_FILES));
        for (size_t i = 0; i < m.files.size() && i < NET_MOST_FILES; i++) {
            text(o, m.files[i].name, NET_NAME_BYTES);
            o.u32(m.files[i].size);
            o.u32(m.files[i].crc);
        }
        break;
    case NET_WELCOME:
        o.u32(m.seed);
        text(o, m.name, NET_NAME_BYTES);
        break;
    case NET_REFUSE: text(o, m.text, TEXT_MOST); break;
    case NET_CHOICES:
        text(o, m.name, NET_NAME_BYTES);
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
        // A negative lead travels as its two's complement byte: -3 goes out as 253, and the int8_t
        // cast in Net_decode makes it -3 again.
        o.u8(uint8_t(m.ahead));
        o.u8(uint8_t(m.inputs.size() < NET_MOST_INPUTS ? m.inputs.size() : NET_MOST_INPUTS));
        for (size_t i = 0; i < m.inputs.size() && i < NET_MOST_INPUTS; i++)
            o.u16(m.inputs[i]);
        break;
    case NET_STOP:
    case NET_HERE: o.u32(m.pass); break;
    case NET_CHECKS:
        o.u32(m.pass);
        o.u8(uint8_t(m.checks.size() < NET_MOST_CHECKS ? m.checks.size() : NET_MOST_CHECKS));
        for (size_t i = 0; i < m.checks.size() && i < NET_MOST_CHECKS; i++)
            o.u64(m.checks[i]);
        break;
    case NET_LOOK:
    case NET_BEAT: break;
    }
    return o.bytes;
}

bool Net_decode(const uint8_t *bytes, size_t size, NetMessage &m)
{
    // Nine bytes are the mark (4), the kind (1) and the session (4), a whole LOOK or BEAT. The
    // size is tested first so that memcmp stays inside the packet.
    if (!bytes || size < 9 || memcmp(bytes, MARK, 4) != 0)
        return false;
    ByteReader in(bytes + 4, size - 4);
    // Nothing of an earlier message survives in m. A refusal after this point leaves m partly
    // filled, so its fields count only when the result is true.
    m = NetMessage();
    // Any byte fits NetKind, whose underlying type is uint8_t; one that names no kind ends in the
    // default case.
    m.kind = NetKind(in.u8());
    m.session = in.u32();
    switch (m.kind) {
    case NET_HELLO: {
        m.version = text(in, NET_NAME_BYTES);
        m.name = text(in, NET_NAME_BYTES);
        const size_t n = in.u8();
        // A count over the limit refuses the message, whereas Net_encode cuts its list to fit.
        if (n > NET_MOST_FILES)
            return false;
        // A packet that ends early stops the loop through failed, whatever count it claimed; the
        // entry being read is still added, but the last line then refuses the message.
        for (size_t i = 0; i < n && !in.failed; i++) {
            NetFile f;
            f.name = text(in, NET_NAME_BYTES);
            f.size = in.u32();
            f.crc = in.u32();
            m.files.push_back(f);
        }
        break;
    }
    case NET_WELCOME:
        m.seed = in.u32();
        m.name = text(in, NET_NAME_BYTES);
        break;
    case NET_REFUSE: m.text = text(in, TEXT_MOST); break;
    case NET_CHOICES:
        m.name = text(in, NET_NAME_BYTES);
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
        for (size_t i = 0; i < n && !in.failed; i++)
            m.inputs.push_back(in.u16());
        break;
    }
    case NET_STOP:
    case NET_HERE: m.pass = in.u32(); break;
    case NET_CHECKS: {
        m.pass = in.u32();
        const size_t n = in.u8();
        if (n > NET_MOST_CHECKS)
            return false;
        for (size_t i = 0; i < n && !in.failed; i++)
            m.checks.push_back(in.u64());
        break;
    }
    case NET_LOOK:
    case NET_BEAT: break;
    default: return false;
    }
    // A message is its fields exactly: nothing missing, nothing after.
    return !in.failed && in.left == 0;
}
