// filecheck.cpp -- walks a datafile the way the library will read it,
// checking every size against the file, before the library sees it.
#include "sys/filecheck.h"

#include <allegro.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Far more than any file of the game; a larger one is not read at all.
constexpr long MAX_FILE = 64L << 20;
// The library reads nested datafiles by recursion: deep nesting would use
// up its stack.
constexpr int MAX_DEPTH = 8;
constexpr long MAX_SIDE = 4096;

enum Kind { KIND_BITMAP8, KIND_PALETTE, KIND_SAMPLE, KIND_OTHER };

// The bytes not read yet.
struct Span {
    const unsigned char *p;
    long n;
};

bool take(Span &s, long count, Span *part = nullptr)
{
    if (count < 0 || count > s.n)
        return false;
    if (part)
        *part = {s.p, count};
    s.p += count;
    s.n -= count;
    return true;
}

// Datafiles are big-endian.
bool be16(Span &s, long &v)
{
    Span b;
    if (!take(s, 2, &b))
        return false;
    v = (b.p[0] << 8) | b.p[1];
    return true;
}

bool be32(Span &s, long &v)
{
    Span b;
    if (!take(s, 4, &b))
        return false;
    uint32_t u = (uint32_t(b.p[0]) << 24) | (uint32_t(b.p[1]) << 16) | (uint32_t(b.p[2]) << 8) | b.p[3];
    v = int32_t(u);
    return true;
}

long signed16(long v)
{
    return v >= 0x8000 ? v - 0x10000 : v;
}

// A regular file of at most `limit` bytes, read whole.
bool read_file(const char *name, long limit, std::vector<unsigned char> &out)
{
    struct stat st;
    if (stat(name, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > limit)
        return false;
    FILE *f = fopen(name, "rb");
    if (!f)
        return false;
    out.resize(st.st_size);
    size_t got = out.empty() ? 0 : fread(out.data(), 1, out.size(), f);
    bool more = fgetc(f) != EOF;
    fclose(f);
    return got == out.size() && !more;
}

// bits, width, height, then the pixels row by row; 15- to 32-bit pictures
// are converted to the screen's depth as they load. A 32-bit picture with
// alpha is marked -32 and keeps four bytes a pixel. The library creates a
// bitmap of no other depth, so no other is refused that could load.
bool check_bitmap(Span c, Kind &kind)
{
    long bits, w, h;
    if (!be16(c, bits) || !be16(c, w) || !be16(c, h))
        return false;
    bits = signed16(bits);
    long bytes;
    switch (bits) {
    case 8: bytes = 1; break;
    case 15:
    case 16: bytes = 2; break;
    case 24:
    case 32: bytes = 3; break;
    case -32: bytes = 4; break;
    default: return false;
    }
    if (w < 1 || w > MAX_SIDE || h < 1 || h > MAX_SIDE || c.n != w * h * bytes)
        return false;
    kind = bits == 8 ? KIND_BITMAP8 : KIND_OTHER;
    return true;
}

// 256 entries of red, green, blue and a filler; the library looks colours
// up in tables of 64, so a value above 63 would read past them.
bool check_palette(Span c)
{
    if (c.n != PAL_SIZE * 4)
        return false;
    for (long i = 0; i < c.n; i += 4)
        if (c.p[i] > 63 || c.p[i + 1] > 63 || c.p[i + 2] > 63)
            return false;
    return true;
}

// bits (negative for stereo), frequency, length in frames, then the frames;
// the library's samples are of 8 or 16 bits only.
bool check_sample(Span c)
{
    long bits, freq, length;
    if (!be16(c, bits) || !be16(c, freq) || !be32(c, length))
        return false;
    bits = signed16(bits);
    if (bits != 8 && bits != 16 && bits != -8 && bits != -16)
        return false;
    long channels = bits < 0 ? 2 : 1;
    long bytes = (bits < 0 ? -bits : bits) / 8;
    if (freq < 1000 || length < 1 || length > MAX_FILE)
        return false;
    return c.n == length * channels * bytes;
}

bool check_objects(Span &s, int depth, std::vector<Kind> *kinds);

// One object's chunk, by its type. Fonts, sprites, MIDI and the other kinds
// the game never uses are kept as bytes (see Sys_Datafile_load), so any bytes
// are safe, as they are for types the library does not know.
bool check_object(long type, Span c, int depth, Kind &kind)
{
    kind = KIND_OTHER;
    switch (type) {
    case DAT_BITMAP: return check_bitmap(c, kind);
    case DAT_PALETTE: kind = KIND_PALETTE; return check_palette(c);
    case DAT_SAMPLE: kind = KIND_SAMPLE; return check_sample(c);
    case DAT_FILE: return depth < MAX_DEPTH && check_objects(c, depth + 1, nullptr) && c.n == 0;
    case DAT_END:
        // The library marks the end of its list of objects with this type:
        // one in the middle would hide every object after it, so the
        // positions the game reads there would not be objects of the file.
        return false;
    default: return true;
    }
}

// The library's packfile reader, given a chunk's bytes from memory.
struct Memory {
    Span bytes;
    bool past_end;
};

int memory_getc(void *m)
{
    Memory &mem = *static_cast<Memory *>(m);
    Span b;
    if (!take(mem.bytes, 1, &b)) {
        mem.past_end = true;
        return EOF;
    }
    return b.p[0];
}

long memory_fread(void *to, long n, void *m)
{
    long got = 0;
    for (int ch; got < n && (ch = memory_getc(m)) != EOF; got++)
        static_cast<unsigned char *>(to)[got] = static_cast<unsigned char>(ch);
    return got;
}

int memory_fclose(void *)
{
    return 0;
}
int memory_ungetc(int, void *)
{
    return EOF;
}
int memory_putc(int, void *)
{
    return EOF;
}
long memory_fwrite(const void *, long, void *)
{
    return 0;
}
int memory_fseek(void *, int)
{
    return -1;
}
int memory_feof(void *m)
{
    return static_cast<Memory *>(m)->bytes.n == 0;
}
int memory_ferror(void *)
{
    return 0;
}

PACKFILE_VTABLE memory_vtable = {memory_fclose, memory_getc,  memory_ungetc, memory_fread, memory_putc,
                                 memory_fwrite, memory_fseek, memory_feof,   memory_ferror};

// The library's LZSS decoder copies each back-reference out of a ring of
// 4096 bytes whose first 4078 start as zeros and whose last 18, where its
// writing starts, are left as the memory held them: a reference to one of
// those before it is written would let the check and the library read
// different files. The library's own packer never makes one. Each flag byte
// tells of eight codes, lowest bit first: 1 a byte as it is, 0 two bytes of
// a place in the ring and a length of 3 to 18.
bool lzss_references_ok(const unsigned char *p, long n)
{
    constexpr long START = 4096 - 18;
    long written = 0, at = 0;
    while (at < n && written < 18) {
        int flags = p[at++];
        for (int bit = 0; bit < 8 && at < n; bit++) {
            if (flags & (1 << bit)) {
                at++;
                written++;
                continue;
            }
            if (at + 1 >= n)
                return true; // the stream ends inside the code: nothing is copied
            long place = p[at] | ((p[at + 1] & 0xF0) << 4), length = (p[at + 1] & 0x0F) + 3;
            at += 2;
            for (long k = 0; k < length; k++, written++) {
                long from = (place + k) % 4096;
                if (from >= START && from - START >= written)
                    return false;
            }
        }
    }
    return true;
}

// A chunk compressed on its own, unpacked by the library's own decoder,
// which the library's chunk reader also uses: it must give the whole
// unpacked size from exactly the chunk's bytes, or the library would go on
// reading the next object's bytes as this one's.
bool unpack_chunk(Span packed, long unpacked, std::vector<unsigned char> &out)
{
    // Each flag byte with its eight codes (17 bytes) gives at most 144.
    if (unpacked < 1 || unpacked > MAX_FILE || unpacked > packed.n * 9 + 16)
        return false;
    if (!lzss_references_ok(packed.p, packed.n))
        return false;
    Memory mem{packed, false};
    PACKFILE *pf = pack_fopen_vtable(&memory_vtable, &mem);
    LZSS_UNPACK_DATA *lzss = create_lzss_unpack_data();
    if (!pf || !lzss) {
        if (pf)
            pack_fclose(pf);
        if (lzss)
            free_lzss_unpack_data(lzss);
        return false;
    }
    out.assign(unpacked, 0);
    long got = lzss_read(pf, lzss, int(unpacked), out.data());
    free_lzss_unpack_data(lzss);
    pack_fclose(pf);
    return got == unpacked && !mem.past_end && mem.bytes.n == 0;
}

// A count, then each object: its properties ("prop", type, size, bytes),
// its type and its chunk (size, unpacked size, bytes).
bool check_objects(Span &s, int depth, std::vector<Kind> *kinds)
{
    long count;
    // Every object takes at least a type and a chunk header.
    if (!be32(s, count) || count < 0 || count > s.n / 12)
        return false;
    for (long i = 0; i < count; i++) {
        long type;
        if (!be32(s, type))
            return false;
        while (type == DAT_PROPERTY) {
            long prop, size;
            if (!be32(s, prop) || !be32(s, size) || !take(s, size) || !be32(s, type))
                return false;
        }
        long size, unpacked;
        Span chunk;
        if (!be32(s, size) || !be32(s, unpacked) || !take(s, size, &chunk))
            return false;
        // A negative unpacked size marks a chunk compressed on its own.
        std::vector<unsigned char> bytes;
        if (unpacked < 0) {
            if (!unpack_chunk(chunk, -unpacked, bytes))
                return false;
            chunk = {bytes.data(), long(bytes.size())};
        } else if (unpacked != size) {
            return false;
        }
        Kind kind;
        if (!check_object(type, chunk, depth, kind))
            return false;
        if (kinds)
            kinds->push_back(kind);
    }
    return true;
}

// The file as the library's packfile reader gives it: after the packfile
// magic, and uncompressed if need be. The library's reader goes byte by byte,
// so a plain file is read directly.
bool read_datafile(const char *name, std::vector<unsigned char> &out)
{
    if (!read_file(name, MAX_FILE, out) || out.size() < 4)
        return false;
    if (memcmp(out.data(), "slh.", 4) == 0) {
        out.erase(out.begin(), out.begin() + 4);
        return true;
    }
    if (memcmp(out.data(), "slh!", 4) != 0 || !lzss_references_ok(out.data() + 4, long(out.size()) - 4))
        return false;
    PACKFILE *pf = pack_fopen(name, F_READ_PACKED);
    if (!pf)
        return false;
    // Straight into the buffer, growing it while the file turns out longer.
    out.assign(out.size() * 4 + 4096, 0);
    long have = 0, got;
    bool fits = true;
    while ((got = pack_fread(out.data() + have, long(out.size()) - have, pf)) > 0) {
        have += got;
        if (have < long(out.size()))
            continue;
        if (have >= MAX_FILE) {
            fits = false;
            break;
        }
        out.resize(std::min<size_t>(out.size() * 2, MAX_FILE + 1));
    }
    out.resize(have);
    bool failed = pack_ferror(pf);
    pack_fclose(pf);
    return fits && !failed;
}

// The whole object's bytes, as the library keeps objects of types it does
// not know.
void *read_as_bytes(PACKFILE *f, long size)
{
    void *bytes = malloc(size > 0 ? size : 1);
    if (bytes && size > 0 && pack_fread(bytes, size, f) != size) {
        free(bytes);
        return nullptr;
    }
    return bytes;
}

} // namespace

bool Sys_Datafile_ok(const char *name, const char *layout)
{
    std::vector<unsigned char> body;
    if (!read_datafile(name, body))
        return false;
    Span s{body.data(), long(body.size())};
    long magic;
    std::vector<Kind> kinds;
    if (!be32(s, magic) || magic != DAT_MAGIC || !check_objects(s, 0, &kinds) || s.n != 0)
        return false;
    long want = long(strlen(layout));
    if (long(kinds.size()) < want)
        return false;
    for (long i = 0; i < want; i++) {
        switch (layout[i]) {
        case 'B':
            if (kinds[i] != KIND_BITMAP8)
                return false;
            break;
        case 'P':
            if (kinds[i] != KIND_PALETTE)
                return false;
            break;
        case 'S':
            if (kinds[i] != KIND_SAMPLE)
                return false;
            break;
        default: break;
        }
    }
    return true;
}

DATAFILE *Sys_Datafile_load(const char *name, const char *layout)
{
    // The library's readers of these kinds believe the sizes and codes in
    // their bytes; the game uses none of them.
    for (int type : {DAT_FONT, DAT_MIDI, DAT_PATCH, DAT_FLI, DAT_RLE_SPRITE, DAT_C_SPRITE, DAT_XC_SPRITE})
        register_datafile_object(type, read_as_bytes, free);
    return Sys_Datafile_ok(name, layout) ? load_datafile(name) : nullptr;
}
