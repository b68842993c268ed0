// png.cpp -- PNG writing: one palette image, rows unfiltered, packed with
// zlib where the build found it and in stored deflate blocks otherwise.
#include "tools/maptool/png.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#ifdef VENNAROIKKA_ZLIB
#include <zlib.h>
#endif

namespace {

using Bytes = std::vector<unsigned char>;

// Inverts the register on entry and exit, so a returned value can go back in as crc to carry on
// over more bytes. The table is built on first use; table[0] stays 0 even then, so table[1] tells
// whether it is filled.
uint32_t crc_of(const unsigned char *p, size_t n, uint32_t crc = 0)
{
    static uint32_t table[256];
    if (table[1] == 0)
        for (uint32_t i = 0; i < 256; i++) {
            uint32_t c = i;
            for (int k = 0; k < 8; k++)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
    crc = ~crc;
    for (size_t i = 0; i < n; i++)
        crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void put32(Bytes &b, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        b.push_back(static_cast<unsigned char>(v >> shift));
}

// The length counts the data alone, but the checksum covers the type letters too, so start is
// taken after the length is written. IEND has length 0 and a checksum of its four letters.
void chunk(Bytes &file, const char *type, const Bytes &data)
{
    put32(file, static_cast<uint32_t>(data.size()));
    size_t start = file.size();
    file.insert(file.end(), type, type + 4);
    file.insert(file.end(), data.begin(), data.end());
    put32(file, crc_of(file.data() + start, file.size() - start));
}

Bytes packed(const Bytes &raw)
{
#ifdef VENNAROIKKA_ZLIB
    uLongf size = compressBound(raw.size());
    Bytes small(size);
    // size goes in as the room available and comes back as the bytes used. A failure here falls
    // through to the stored form.
    if (compress2(small.data(), &size, raw.data(), raw.size(), 9) == Z_OK) {
        small.resize(size);
        return small;
    }
#endif
    Bytes out = {0x78, 0x01};
    // Adler-32 of the unpacked bytes, which ends a zlib stream high byte first, unlike the block
    // lengths below.
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    size_t at = 0;
    // A stored block holds at most 65535 bytes: 70000 bytes make one of 65535 with flag 0 and a
    // last one of 4465 with flag 1. Testing at the end gives empty input its one final block.
    do {
        size_t n = raw.size() - at < 65535 ? raw.size() - at : 65535;
        out.push_back(at + n == raw.size() ? 1 : 0);
        out.push_back(n & 0xFF);
        out.push_back(n >> 8);
        out.push_back(~n & 0xFF);
        out.push_back((~n >> 8) & 0xFF);
        out.insert(out.end(), raw.begin() + at, raw.begin() + at + n);
        at += n;
    } while (at < raw.size());
    put32(out, (b << 16) | a);
    return out;
}

} // namespace

bool Save_png(const char *path, BITMAP *bmp, const RGB *pal)
{
    Bytes file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    put32(header, bmp->w);
    put32(header, bmp->h);
    header.insert(header.end(), {8, 3, 0, 0, 0}); // 8-bit palette indices
    chunk(file, "IHDR", header);

    // The palette holds the library's 6-bit values; the screen shows them scaled.
    Bytes colours;
    for (int i = 0; i < PAL_SIZE; i++)
        for (int v : {pal[i].r, pal[i].g, pal[i].b})
            colours.push_back(static_cast<unsigned char>(_rgb_scale_6[v & 63]));
    chunk(file, "PLTE", colours);

    Bytes raw;
    raw.reserve(static_cast<size_t>(bmp->h) * (bmp->w + 1));
    for (int y = 0; y < bmp->h; y++) {
        raw.push_back(0); // no filter
        raw.insert(raw.end(), bmp->line[y], bmp->line[y] + bmp->w);
    }
    chunk(file, "IDAT", packed(raw));
    chunk(file, "IEND", {});

    FILE *f = fopen(path, "wb");
    if (!f)
        return false;
    // fclose stands first so that it runs even after a short write; it can also fail itself when
    // it flushes.
    bool ok = fwrite(file.data(), 1, file.size(), f) == file.size();
    return fclose(f) == 0 && ok;
}
