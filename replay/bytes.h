// bytes.h -- the little-endian numbers, varints and framed parts that the
// replay writer puts down and the reader takes apart, every read checked
// against the bytes there are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The part kinds of a replay file, each a letter.
enum ReplayPart : uint8_t { PART_HEADER = 'H', PART_PASSES = 'P', PART_END = 'E' };

// The operations of a passes part (docs/replay-format.md).
constexpr uint8_t OP_FLIP_LAST = 0xbf;    // 0x00-0xbf: bit (op >> 4) flips, then (op & 15) passes
constexpr uint8_t OP_REPEAT_FIRST = 0xc0; // 0xc0-0xef: 1-48 passes as the last
constexpr uint8_t OP_REPEAT_LAST = 0xef;
constexpr uint8_t OP_REPEAT_LONG = 0xf0; // varint passes
constexpr uint8_t OP_CHECK = 0xf1;       // 8 bytes: the state's checksum
constexpr uint8_t OP_KEY = 0xf2;         // a hotkey
constexpr int FLIP_RUN_MAX = 15;
constexpr int REPEAT_SHORT_MAX = OP_REPEAT_LAST - OP_REPEAT_FIRST + 1;

// A part: kind (1 byte), payload length (4), payload, CRC-32 of all before it (4).
constexpr size_t PART_FRAME = 1 + 4 + 4;

struct ByteWriter {
    std::vector<uint8_t> bytes;
    void u8(uint8_t v) { bytes.push_back(v); }
    void u16(uint16_t v)
    {
        u8(uint8_t(v));
        u8(uint8_t(v >> 8));
    }
    void u32(uint32_t v)
    {
        for (int i = 0; i < 4; i++)
            u8(uint8_t(v >> (8 * i)));
    }
    void u64(uint64_t v)
    {
        for (int i = 0; i < 8; i++)
            u8(uint8_t(v >> (8 * i)));
    }
    void varint(uint32_t v)
    {
        while (v >= 0x80) {
            u8(uint8_t(v | 0x80));
            v >>= 7;
        }
        u8(uint8_t(v));
    }
    void str8(const std::string &s)
    {
        u8(uint8_t(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
    }
    void raw(const uint8_t *p, size_t n) { bytes.insert(bytes.end(), p, p + n); }
};

// Reads forward; a read past the end sets failed and gives zeros, so a
// parser checks failed once after a group of reads.
struct ByteReader {
    const uint8_t *p;
    size_t left;
    bool failed = false;

    ByteReader(const uint8_t *bytes, size_t size) : p(bytes), left(size) {}
    bool take(size_t n)
    {
        if (failed || n > left) {
            failed = true;
            return false;
        }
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
        uint16_t v = u8();
        return uint16_t(v | u8() << 8);
    }
    uint32_t u32()
    {
        uint32_t v = 0;
        for (int i = 0; i < 4; i++)
            v |= uint32_t(u8()) << (8 * i);
        return v;
    }
    uint64_t u64()
    {
        uint64_t v = 0;
        for (int i = 0; i < 8; i++)
            v |= uint64_t(u8()) << (8 * i);
        return v;
    }
    // At most 5 bytes and 32 bits; anything longer fails.
    uint32_t varint()
    {
        uint64_t v = 0;
        for (int i = 0; i < 5; i++) {
            const uint8_t b = u8();
            v |= uint64_t(b & 0x7f) << (7 * i);
            if (!(b & 0x80)) {
                if (v > UINT32_MAX)
                    failed = true;
                return failed ? 0 : uint32_t(v);
            }
        }
        failed = true;
        return 0;
    }
    std::string str8()
    {
        const size_t n = u8();
        if (!take(n))
            return {};
        std::string s(reinterpret_cast<const char *>(p), n);
        p += n;
        left -= n;
        return s;
    }
    const uint8_t *raw(size_t n)
    {
        if (!take(n))
            return nullptr;
        const uint8_t *at = p;
        p += n;
        left -= n;
        return at;
    }
};

// The framed part of a payload, ready to append to the file.
std::vector<uint8_t> Replay_frame(ReplayPart kind, const std::vector<uint8_t> &payload);
