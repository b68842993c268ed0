// tidy.cpp -- the dat tool stores each palette colour in four bytes and leaves
// the fourth one unset, so the same palette gives different files from run to
// run. This walks an (uncompressed) datafile and zeroes those bytes.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/art.h"

namespace {
unsigned Be32(const std::vector<unsigned char> &d, size_t at)
{
    return unsigned(d[at]) << 24 | unsigned(d[at + 1]) << 16 | unsigned(d[at + 2]) << 8 | d[at + 3];
}
std::string Tag(const std::vector<unsigned char> &d, size_t at)
{
    return std::string(d.begin() + long(at), d.begin() + long(at) + 4);
}
} // namespace

int TidyDatafile(const char *path)
{
    std::FILE *f = std::fopen(path, "rb");
    if (!f)
        return 1;
    std::vector<unsigned char> d;
    int ch;
    while ((ch = std::fgetc(f)) != EOF)
        d.push_back(static_cast<unsigned char>(ch));
    std::fclose(f);
    if (d.size() < 12 || Tag(d, 0) != "slh." || Tag(d, 4) != "ALL.") {
        std::fprintf(stderr, "%s: not an uncompressed datafile\n", path);
        return 1;
    }
    unsigned count = Be32(d, 8);
    size_t at = 12;
    for (unsigned i = 0; i < count; i++) {
        while (at + 12 <= d.size() && Tag(d, at) == "prop")
            at += 12 + Be32(d, at + 8);
        if (at + 12 > d.size())
            return 1;
        std::string type = Tag(d, at);
        unsigned size = Be32(d, at + 4);
        at += 12;
        if (at + size > d.size())
            return 1;
        if (type == "PAL ")
            for (unsigned k = 3; k < size; k += 4)
                d[at + k] = 0;
        at += size;
    }
    f = std::fopen(path, "wb");
    if (!f || std::fwrite(d.data(), 1, d.size(), f) != d.size() || std::fclose(f) != 0)
        return 1;
    return 0;
}
