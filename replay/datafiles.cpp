// datafiles.cpp -- a data file's size and CRC-32, and the first difference
// between a replay's files and ours.
#include "replay/datafiles.h"

#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

// Reads a file in blocks for its size and CRC-32, and compares such records with those kept in a
// replay. The name is stored without its directory, so the same file in another folder still
// matches. On failure out may be partly filled, and only error counts.
bool Replay_data_file(const std::string &path, ReplayDataFile &out, std::string &error)
{
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) {
        error = path + ": " + strerror(errno);
        return false;
    }
    const size_t slash = path.rfind('/');
    out.name = slash == std::string::npos ? path : path.substr(slash + 1);
    uLong crc = crc32(0, nullptr, 0);
    uint64_t size = 0;
    unsigned char block[65536];
    size_t n;
    while ((n = fread(block, 1, sizeof block, f)) > 0) {
        crc = crc32(crc, block, uInt(n));
        size += n;
    }
    const bool failed = ferror(f) != 0;
    fclose(f);
    // A read error also ends the loop above, so ferror has to tell it from the end of the file. A
    // size of 4294967295 still fits; one byte more is refused.
    if (failed || size > UINT32_MAX) {
        error = path + ": " + (failed ? "cannot be read" : "too big");
        return false;
    }
    out.size = uint32_t(size);
    out.crc = uint32_t(crc);
    return true;
}

// Returns the first difference as a sentence, or an empty string when there is none. The version
// is compared first, then the recorded files in their order.
std::string Replay_differs(const ReplayHeader &recorded, const std::string &version,
                           const std::vector<ReplayDataFile> &ours)
{
    if (recorded.game_version != version)
        return "it was recorded by version " + recorded.game_version + " of the game, this is " + version;
    for (const ReplayDataFile &was : recorded.files) {
        const ReplayDataFile *now = nullptr;
        for (const ReplayDataFile &f : ours)
            now = f.name == was.name ? &f : now;
        if (!now)
            return "it was recorded with " + was.name + ", which this game did not read";
        if (!(*now == was))
            return was.name + " differs from the one it was recorded with";
    }
    // The other direction: a file of ours that the recording lacks.
    for (const ReplayDataFile &f : ours) {
        bool kept = false;
        for (const ReplayDataFile &was : recorded.files)
            kept = kept || was.name == f.name;
        if (!kept)
            return "it was recorded without " + f.name;
    }
    return "";
}
