// bmp.cpp -- reads a small BMP whole, whatever its depth and header, and
// maps its colours onto the game palette.
#include "sys/bmp.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr long MAX_SIDE = 64;
// Enough to name the size of any picture a paint program saves; a 64 x 64
// ship takes 16 KB at most.
constexpr long MAX_FILE = 16L << 20;

enum Compression { BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3, BI_ALPHABITFIELDS = 6 };

// 8 bits a channel; alpha 255 is opaque.
struct Colour {
    int r, g, b, a;
};
const Colour SEE_THROUGH = {0, 0, 0, 0};

std::vector<unsigned char> bytes;
std::string refusal; // the rule the picture broke

bool refuse(const std::string &why)
{
    refusal = why;
    return false;
}

bool damaged()
{
    return refuse("is cut short or damaged: its sizes do not fit the file");
}

// Little-endian fields at an offset already known to lie inside the file.
uint32_t le16(long at)
{
    return bytes[at] | (bytes[at + 1] << 8);
}
uint32_t le32(long at)
{
    return le16(at) | (le16(at + 2) << 16);
}
long n()
{
    return long(bytes.size());
}

bool read_file(const char *name)
{
    struct stat st;
    if (stat(name, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    if (st.st_size > MAX_FILE)
        return refuse("is larger than 16 MB: far more than a ship picture of up to 64 x 64 pixels");
    FILE *f = fopen(name, "rb");
    if (!f)
        return false;
    bytes.resize(st.st_size);
    size_t got = bytes.empty() ? 0 : fread(bytes.data(), 1, bytes.size(), f);
    fclose(f);
    return got == bytes.size() || damaged();
}

// One channel of a bit-field pixel, scaled to 8 bits.
int channel(uint32_t pixel, uint32_t mask, int otherwise)
{
    if (mask == 0)
        return otherwise;
    int shift = 0;
    while (!((mask >> shift) & 1))
        shift++;
    uint32_t top = mask >> shift;
    return int(uint64_t((pixel & mask) >> shift) * 255 / top);
}

const char *compression_name(uint32_t c)
{
    switch (c) {
    case BI_RLE8: return "RLE8";
    case BI_RLE4: return "RLE4";
    case BI_BITFIELDS: return "bit fields";
    case 4: return "JPEG";
    case 5: return "PNG";
    case BI_ALPHABITFIELDS: return "alpha bit fields";
    default: return nullptr;
    }
}

// The picture as the file gives it: each pixel a palette number, or a colour
// of its own, or nothing (left out by an RLE jump).
struct Picture {
    long w = 0, h = 0;
    std::vector<Colour> palette;
    std::vector<int> index; // -1: see-through
    std::vector<Colour> colour;
    bool indexed = true;
};

Picture pic;

void set_index(long x, long y, int i)
{
    pic.index[y * pic.w + x] = i;
}

// RLE8 and RLE4, bottom row first: runs, ends of line, jumps and literal
// stretches, which must all stay inside the picture; a literal stretch is
// padded to whole 16-bit words.
bool decode_rle(long at, int bits)
{
    long x = 0, y = 0; // y from the bottom
    for (;;) {
        if (at + 2 > n())
            return damaged();
        long a = bytes[at], b = bytes[at + 1];
        at += 2;
        if (a > 0) {
            if (y >= pic.h || x + a > pic.w)
                return damaged();
            for (long k = 0; k < a; k++, x++)
                set_index(x, pic.h - 1 - y, bits == 8 ? int(b) : int(k % 2 ? b & 15 : b >> 4));
            continue;
        }
        if (b == 0) { // end of line
            x = 0;
            if (++y > pic.h)
                return damaged();
        } else if (b == 1) { // end of picture
            return true;
        } else if (b == 2) { // jump right and up
            if (at + 2 > n())
                return damaged();
            x += bytes[at];
            y += bytes[at + 1];
            at += 2;
            if (x > pic.w || y >= pic.h)
                return damaged();
        } else { // b pixels as they are
            long size = bits == 8 ? b : (b + 1) / 2;
            size += size & 1;
            if (y >= pic.h || x + b > pic.w || at + size > n())
                return damaged();
            for (long k = 0; k < b; k++, x++) {
                int v = bits == 8 ? bytes[at + k] : k % 2 ? bytes[at + k / 2] & 15 : bytes[at + k / 2] >> 4;
                set_index(x, pic.h - 1 - y, v);
            }
            at += size;
        }
    }
}

bool decode()
{
    if (n() < 26 || bytes[0] != 'B' || bytes[1] != 'M')
        return refuse("is not a BMP picture");
    long header = long(le32(14));
    long w, h, bits, planes;
    uint32_t compression = BI_RGB, colours_used = 0;
    if (header == 12) {
        w = long(le16(18));
        h = long(le16(20));
        planes = long(le16(22));
        bits = long(le16(24));
    } else if (header == 40 || header == 52 || header == 56 || header == 108 || header == 124) {
        if (14 + header > n())
            return damaged();
        w = int32_t(le32(18));
        h = int32_t(le32(22));
        planes = long(le16(26));
        bits = long(le16(28));
        compression = le32(30);
        colours_used = le32(46);
    } else {
        return refuse("has a BMP header of " + std::to_string(header) +
                      " bytes: the game reads those of 12, 40, 52, 56, 108 and 124 bytes");
    }
    bool top_down = h < 0;
    if (top_down)
        h = -h;
    if (w < 1 || w > MAX_SIDE || h < 1 || h > MAX_SIDE)
        return refuse("is " + std::to_string(w) + " x " + std::to_string(h) +
                      " pixels: a ship picture is from 1 x 1 up to 64 x 64");
    if (planes != 1 || (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32))
        return refuse("has " + std::to_string(bits * (planes ? planes : 1)) +
                      " bits per pixel: the game reads 1, 4, 8, 24 and 32");
    bool rle = (compression == BI_RLE8 && bits == 8) || (compression == BI_RLE4 && bits == 4);
    bool fields = (compression == BI_BITFIELDS || compression == BI_ALPHABITFIELDS) && bits == 32;
    if (compression != BI_RGB && !rle && !fields) {
        const char *what = compression_name(compression);
        return refuse(
            std::string("is compressed ") +
            (what ? std::string("as ") + what : "in a way numbered " + std::to_string(compression)) + " at " +
            std::to_string(bits) +
            " bits: the game reads pictures stored as they are, RLE8 at 8 bits and RLE4 at 4 bits");
    }
    if (rle && top_down)
        return damaged();
    long offset = long(le32(10));
    if (offset < 14 + header || offset > n())
        return damaged();

    pic = Picture();
    pic.w = w;
    pic.h = h;
    pic.indexed = bits <= 8;
    if (pic.indexed) {
        long most = 1L << bits;
        long count = colours_used == 0 || colours_used > uint32_t(most) ? most : long(colours_used);
        long entry = header == 12 ? 3 : 4, at = 14 + header;
        if (at + count * entry > offset)
            return damaged();
        for (long i = 0; i < count; i++, at += entry)
            pic.palette.push_back({bytes[at + 2], bytes[at + 1], bytes[at], 255});
        pic.index.assign(w * h, -1);
        if (rle)
            return decode_rle(offset, int(bits));
    } else {
        pic.colour.assign(w * h, SEE_THROUGH);
    }

    // Bit fields lie in the longer headers, or after the 40-byte one.
    uint32_t masks[4] = {0xff0000, 0xff00, 0xff, 0};
    if (fields) {
        long at = 14 + 40;
        long count = header >= 56 || (header == 40 && compression == BI_ALPHABITFIELDS) ? 4 : 3;
        if (header == 40 && at + count * 4 > offset)
            return damaged();
        for (long i = 0; i < count; i++)
            masks[i] = le32(at + i * 4);
    }
    long row = (w * bits + 31) / 32 * 4;
    if (offset + row * h > n())
        return damaged();
    // Stored as it is, a 32-bit pixel's top byte has no meaning of its own,
    // but programs that keep transparency put alpha there: it is alpha
    // unless it is 0 throughout.
    bool top_alpha = false;
    if (bits == 32 && !fields)
        for (long r = 0; r < h && !top_alpha; r++)
            for (long x = 0; x < w && !top_alpha; x++)
                top_alpha = bytes[offset + r * row + x * 4 + 3] != 0;
    for (long r = 0; r < h; r++) {
        long y = top_down ? r : h - 1 - r, at = offset + r * row;
        for (long x = 0; x < w; x++) {
            if (bits <= 8) {
                long bit = x * bits;
                int v = (bytes[at + bit / 8] >> (8 - bits - bit % 8)) & ((1 << bits) - 1);
                set_index(x, y, v);
            } else if (bits == 24) {
                const unsigned char *p = &bytes[at + x * 3];
                pic.colour[y * w + x] = {p[2], p[1], p[0], 255};
            } else {
                uint32_t v = le32(at + x * 4);
                if (fields)
                    pic.colour[y * w + x] = {channel(v, masks[0], 0), channel(v, masks[1], 0),
                                             channel(v, masks[2], 0), channel(v, masks[3], 255)};
                else
                    pic.colour[y * w + x] = {int((v >> 16) & 255), int((v >> 8) & 255), int(v & 255),
                                             top_alpha ? int(v >> 24) : 255};
            }
        }
    }
    return true;
}

// The game's colour of a picture colour: the first game colour that is the
// same, else the nearest other than 0, which would make it see-through.
int game_colour(const Colour &c, const RGB *game)
{
    if (c.a < 128)
        return 0;
    for (int i = 0; i < PAL_SIZE; i++)
        if (game[i].r == c.r >> 2 && game[i].g == c.g >> 2 && game[i].b == c.b >> 2)
            return i;
    int best = 1;
    long best_d = -1;
    for (int i = 1; i < PAL_SIZE; i++) {
        long dr = _rgb_scale_6[game[i].r & 63] - c.r, dg = _rgb_scale_6[game[i].g & 63] - c.g,
             db = _rgb_scale_6[game[i].b & 63] - c.b;
        long d = dr * dr + dg * dg + db * db;
        if (best_d < 0 || d < best_d) {
            best = i;
            best_d = d;
        }
    }
    return best;
}

} // namespace

BITMAP *Sys_Bmp_load(const char *name, const RGB *game, char *why, size_t why_size)
{
    refusal.clear();
    bytes.clear();
    bool ok = read_file(name) && decode();
    std::vector<unsigned char>().swap(bytes);
    if (why && why_size)
        snprintf(why, why_size, "%s", refusal.empty() ? "" : (name + std::string(" ") + refusal).c_str());
    if (!ok)
        return nullptr;
    BITMAP *b = create_bitmap_ex(8, int(pic.w), int(pic.h));
    if (!b)
        return nullptr;
    // A palette colour that is the game's colour of the same number keeps it:
    // a picture painted in the game palette plays exactly as painted.
    std::vector<int> of_entry;
    for (size_t i = 0; i < pic.palette.size(); i++) {
        const Colour &c = pic.palette[i];
        bool same = game[i].r == c.r >> 2 && game[i].g == c.g >> 2 && game[i].b == c.b >> 2;
        of_entry.push_back(same ? int(i) : game_colour(c, game));
    }
    for (long y = 0; y < pic.h; y++)
        for (long x = 0; x < pic.w; x++) {
            long k = y * pic.w + x;
            int v;
            if (pic.indexed)
                v = pic.index[k] >= 0 && pic.index[k] < long(of_entry.size()) ? of_entry[pic.index[k]] : 0;
            else
                v = game_colour(pic.colour[k], game);
            b->line[y][x] = static_cast<unsigned char>(v);
        }
    pic = Picture();
    return b;
}
