// text.cpp -- UTF-8 read one character at a time, and the characters a name
// may not show.
#include "replay/text.h"

// Decodes one character by its lead byte, whose high bits give the number of continuation bytes
// and the smallest code point that length may carry; each continuation byte then adds six bits. i
// moves only on success, while c may hold a partial value after a failure.
bool Utf8_next(const std::string &s, size_t &i, uint32_t &c)
{
    if (i >= s.size())
        return false;
    const auto byte = [&](size_t k) { return uint8_t(s[k]); };
    const uint8_t b = byte(i);
    int more;
    uint32_t least;
    if (b < 0x80) {
        c = b;
        i++;
        return true;
    } else if ((b & 0xe0) == 0xc0) {
        more = 1, c = b & 0x1f, least = 0x80;
    } else if ((b & 0xf0) == 0xe0) {
        more = 2, c = b & 0x0f, least = 0x800;
    } else if ((b & 0xf8) == 0xf0) {
        more = 3, c = b & 0x07, least = 0x10000;
    } else {
        return false;
    }
    if (s.size() - i <= size_t(more))
        return false;
    for (int k = 1; k <= more; k++) {
        const uint8_t n = byte(i + size_t(k));
        if ((n & 0xc0) != 0x80)
            return false;
        c = c << 6 | (n & 0x3f);
    }
    // The bytes C0 80 give c = 0, below least = 0x80, so the overlong form is refused.
    if (c < least || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff))
        return false;
    i += size_t(more) + 1;
    return true;
}

bool Control_character(uint32_t c)
{
    return c < 0x20 || (c >= 0x7f && c <= 0x9f) || (c >= 0x202a && c <= 0x202e) ||
           (c >= 0x2066 && c <= 0x2069) || c == 0x200e || c == 0x200f || c == 0x061c;
}
