// reader.cpp -- the replay reader: the frame and CRC of each part first, then
// every field against what the game can have written, before any of it is kept.
#include "replay/reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "replay/bytes.h"
#include "replay/text.h"

namespace {

struct Fault {
    std::string what;
};

std::string at_byte(size_t offset, const std::string &what)
{
    return "damaged at byte " + std::to_string(offset) + ": " + what;
}

// A file name has the stricter rule: not empty, no leading dot and no slash, so it cannot lead to
// another folder. Other labels may be empty and hold any printable ASCII.
bool printable_label(const std::string &s, bool file_name)
{
    if (s.size() > size_t(REPLAY_MAX_LABEL) || (file_name && (s.empty() || s[0] == '.')))
        return false;
    for (char ch : s) {
        // The cast matters because isalnum is undefined for the negative values a plain char can
        // have.
        const bool ok = file_name ? (isalnum(uint8_t(ch)) || ch == '.' || ch == '_' || ch == '-')
                                  : (ch >= 0x20 && ch <= 0x7e);
        if (!ok)
            return false;
    }
    return true;
}

// Bytes and characters have separate limits, as one UTF-8 character can take several bytes.
// Utf8_next moves i on, while the loop itself counts characters.
bool player_name(const std::string &s)
{
    if (s.size() > size_t(REPLAY_MAX_NAME_BYTES))
        return false;
    int chars = 0;
    for (size_t i = 0; i < s.size(); chars++) {
        uint32_t c;
        if (!Utf8_next(s, i, c) || Control_character(c))
            return false;
    }
    return chars <= REPLAY_MAX_NAME_CHARS;
}

// The header part's payload into h; "" or what is wrong.
std::string header(ByteReader &r, ReplayHeader &h)
{
    h.game_version = r.str8();
    if (r.failed || !printable_label(h.game_version, false))
        return "the game's version";
    h.started = int64_t(r.u64());
    const unsigned count = r.u8();
    // The count is checked before the loop, so a damaged one cannot make the list grow.
    if (r.failed || count > unsigned(REPLAY_MAX_DATA_FILES))
        return "the count of data files";
    for (unsigned i = 0; i < count; i++) {
        ReplayDataFile f;
        f.name = r.str8();
        f.size = r.u32();
        f.crc = r.u32();
        if (r.failed || !printable_label(f.name, true))
            return "the name of a data file";
        for (const ReplayDataFile &seen : h.files)
            if (seen.name == f.name)
                return "a data file named twice";
        h.files.push_back(f);
    }
    h.red_name = r.str8();
    h.green_name = r.str8();
    if (r.failed || !player_name(h.red_name) || !player_name(h.green_name))
        return "a player's name";
    h.red_ship = r.u8();
    h.green_ship = r.u8();
    h.red_voice = r.u8();
    h.green_voice = r.u8();
    h.arena = r.u8();
    h.flags = r.u8();
    h.bot = r.u8();
    h.bot_skill = r.u8();
    h.bot_seed = r.u32();
    // One test covers the whole group of bytes read above; a flag bit outside REPLAY_FLAGS is
    // refused rather than dropped.
    if (r.failed || h.red_ship >= REPLAY_SHIPS || h.green_ship >= REPLAY_SHIPS ||
        h.red_voice >= REPLAY_VOICES || h.green_voice >= REPLAY_VOICES || h.arena >= REPLAY_ARENAS ||
        (h.flags & ~REPLAY_FLAGS) || h.bot > 1 || h.bot_skill >= REPLAY_SKILLS)
        return "the match's choices";
    const uint8_t method = r.u8();
    const uint32_t size = r.varint(), stored = r.varint();
    // Method 0 stores the state as it is, so both sizes must be equal; method 1 is a zlib stream.
    // The limit on size comes before the resize below, so the file cannot ask for any amount of
    // memory.
    if (r.failed || method > 1 || size > REPLAY_MAX_STATE || (method == 0 && stored != size) ||
        (method == 1 && stored == 0))
        return "the start state's size";
    const uint8_t *bytes = r.raw(stored);
    if (!bytes)
        return "the start state's size";
    h.start_state.resize(size);
    if (method == 0) {
        std::copy(bytes, bytes + size, h.start_state.begin());
    } else {
        // Goes in as the room there is and comes back as the bytes written. A stream that unpacks
        // to fewer bytes than the header says is refused just as one that needs more.
        uLongf unpacked = size;
        if (uncompress(h.start_state.data(), &unpacked, bytes, stored) != Z_OK || unpacked != size)
            return "the start state";
    }
    if (r.left != 0)
        return "bytes after the header";
    return "";
}

// The passes so far, the controls of the last pass and of the next.
struct Passes {
    Replay &out;
    uint32_t passes = 0;
    uint16_t last = 0, next = 0;

    // Adds n passes with the controls in next, noting a change only at the first of them: after
    // 100 passes, a flip and a run of 3 store a change at pass 101 and leave the count at 103. A
    // run of 0 stores nothing, so flips gather until a pass is played.
    bool run(uint32_t n)
    {
        if (n == 0)
            return true;
        // Compared by subtraction, since passes + n could wrap around for a large n.
        if (n > REPLAY_MAX_PASSES - passes)
            return false;
        if (next != last)
            out.changes.push_back({passes + 1, next});
        last = next;
        passes += n;
        return true;
    }
};

std::string passes_part(ByteReader &r, Passes &p)
{
    // Each part repeats how many passes came before it, so one lost, doubled or moved is noticed
    // even though its own CRC is right.
    const uint32_t first = r.varint();
    if (r.failed || first != p.passes)
        return "a part of passes out of its place";
    while (r.left > 0) {
        const uint8_t op = r.u8();
        if (op <= OP_FLIP_LAST) {
            // The high four bits name the control bit to flip and the low four how many passes
            // follow: 0x23 flips bit 2 and plays 3. With a length of 0 the flip waits, so 0x10 and
            // then 0x23 change bits 1 and 2 on the same pass.
            p.next ^= uint16_t(1u << (op >> 4));
            if (!p.run(op & 15u))
                return "more passes than a replay holds";
        } else if (op <= OP_REPEAT_LAST) {
            // The first of these codes stands for one pass, hence the + 1.
            if (!p.run(uint32_t(op - OP_REPEAT_FIRST + 1)))
                return "more passes than a replay holds";
        } else if (op == OP_REPEAT_LONG) {
            const uint32_t n = r.varint();
            if (r.failed || n == 0)
                return "a run of passes";
            if (!p.run(n))
                return "more passes than a replay holds";
        } else if (op == OP_CHECK) {
            const uint64_t value = r.u64();
            if (r.failed)
                return "a checksum";
            // Keeps the checksums in strictly rising order of pass, which the player's cursor and
            // its search in seek() rely on.
            if (!p.out.checks.empty() && p.out.checks.back().pass >= p.passes)
                return "two checksums for one pass";
            p.out.checks.push_back({p.passes, value});
        } else if (op == OP_KEY) {
            ReplayEvent e;
            e.pass = p.passes;
            e.key = r.u8();
            // A pause carries only its frames, the other keys the flags and arena after them.
            // Fields not read keep their defaults, and one test below covers both forms.
            if (e.key == REPLAY_KEY_P) {
                e.frames = r.varint();
            } else {
                e.flags = r.u8();
                e.arena = r.u8();
            }
            if (r.failed || e.key > REPLAY_KEY_F6 || (e.flags & ~REPLAY_FLAGS) || e.arena >= REPLAY_ARENAS)
                return "a hotkey";
            // A hotkey belongs to the pass before it in the file, and the player's first pass is
            // 1.
            if (e.pass == 0)
                return "a hotkey before the first pass";
            p.out.events.push_back(e);
        } else {
            return "an unknown step";
        }
    }
    return "";
}

std::string end_part(ByteReader &r, Passes &p)
{
    const uint32_t passes = r.varint();
    const uint8_t how = r.u8();
    p.out.wins[0] = r.u8();
    p.out.wins[1] = r.u8();
    if (r.failed || r.left != 0 || how < REPLAY_OVER || how > REPLAY_STOPPED)
        return "the end";
    if (passes != p.passes)
        return "the end's count of passes";
    // Until this is set the end stays REPLAY_CUT, which is how parse() knows a file that stops
    // short.
    p.out.end = ReplayEnd(how);
    return "";
}

// Where the zero bytes at the end of the file start: a file cut by a crash
// may end in blocks the file system never filled.
size_t zero_tail(const uint8_t *bytes, size_t size)
{
    size_t i = size;
    while (i > 0 && bytes[i - 1] == 0)
        i--;
    return i;
}

bool parse(const uint8_t *bytes, size_t size, Replay &out, std::string &message)
{
    const size_t head = sizeof REPLAY_MAGIC + 2;
    if (size == 0) {
        message = "empty: cut short before its header";
        return false;
    }
    // Only the bytes there are get compared, so a file cut inside the magic is called cut short
    // and not a foreign file.
    if (memcmp(bytes, REPLAY_MAGIC, std::min(size, sizeof REPLAY_MAGIC)) != 0) {
        message = "not a replay file";
        return false;
    }
    if (size < head) {
        message = "cut short before its header";
        return false;
    }
    const uint16_t format = uint16_t(bytes[8] | bytes[9] << 8);
    if (format > REPLAY_FORMAT) {
        message = "a replay of format " + std::to_string(format) + ", newer than this game reads (" +
                  std::to_string(REPLAY_FORMAT) + ")";
        return false;
    }
    if (format == 0) {
        message = at_byte(8, "the format");
        return false;
    }
    const size_t zeros = zero_tail(bytes, size);
    Passes passes{out};
    size_t at = head;
    bool first = true;
    while (at < size) {
        const uint8_t kind = bytes[at];
        // Fewer bytes than a frame takes cannot be a part, so its length is not read and it counts
        // as cut.
        const bool framed = size - at >= PART_FRAME;
        const uint32_t length = framed ? uint32_t(bytes[at + 1] | bytes[at + 2] << 8 | bytes[at + 3] << 16 |
                                                  uint32_t(bytes[at + 4]) << 24)
                                       : 0;
        // Checked before end is worked out, so a damaged length is reported as damage and not
        // taken for a part cut short.
        if (framed && length > REPLAY_MAX_PART) {
            message = at_byte(at, "a part longer than a replay has");
            return false;
        }
        const size_t end = at + PART_FRAME + length;
        bool whole = framed && end <= size;
        if (whole) {
            const uint32_t crc = uint32_t(bytes[end - 4] | bytes[end - 3] << 8 | bytes[end - 2] << 16 |
                                          uint32_t(bytes[end - 1]) << 24);
            // The CRC covers the kind, the length and the payload, that is, all of the part but
            // its own last four bytes.
            if (crc != uint32_t(crc32(0, bytes + at, uInt(end - at - 4)))) {
                // Taken for a crash only when all four bytes of the stored CRC are in the zero
                // tail. For a part ending at 1000, zeros from 996 or earlier mean a cut file; from
                // 997 on it is damage.
                if (zeros + 4 > end) {
                    message = at_byte(at, "a part's checksum does not match");
                    return false;
                }
                whole = false; // the zeros of a crash run into it
            }
        }
        if (!whole) {
            if (first) {
                message = "cut short before its header ends";
                return false;
            }
            // The parts before this one were whole and are kept, so the replay plays up to the
            // last of them.
            break;
        }
        ByteReader r(bytes + at + 5, length);
        std::string fault;
        // The header must come first and only once, since the parts of passes are read on the
        // strength of it.
        if (first && kind != PART_HEADER)
            fault = "no header first";
        else if (first)
            fault = header(r, out.header);
        else if (kind == PART_PASSES)
            fault = passes_part(r, passes);
        else if (kind == PART_END)
            fault = end_part(r, passes);
        else if (kind == PART_HEADER)
            fault = "a second header";
        else
            fault = "an unknown part";
        if (!fault.empty()) {
            message = at_byte(at, fault);
            return false;
        }
        first = false;
        at = end;
        // Only an end part changes out.end, so nothing may follow one, not even zeros.
        if (out.end != REPLAY_CUT && at < size) {
            message = at_byte(at, "bytes after the end");
            return false;
        }
    }
    if (first) {
        message = "cut short before its header";
        return false;
    }
    out.passes = passes.passes;
    if (out.end == REPLAY_CUT)
        message = "cut short after pass " + std::to_string(out.passes) + ": it plays up to there";
    return true;
}

} // namespace

bool Replay_parse(const uint8_t *bytes, size_t size, Replay &out, std::string &message)
{
    out = Replay{};
    message.clear();
    if (size > REPLAY_MAX_FILE) {
        message = "too big for a replay (more than " + std::to_string(REPLAY_MAX_FILE >> 20) + " MB)";
        return false;
    }
    if (parse(bytes, size, out, message))
        return true;
    // parse() fills out as it goes, so what it had read before the fault is thrown away here.
    out = Replay{};
    return false;
}

bool Replay_read(const std::string &path, Replay &out, std::string &message)
{
    out = Replay{};
    // O_NONBLOCK keeps the open from hanging on a pipe nobody writes to; the test for a regular
    // file then turns it away.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        message = path + ": " + (fd < 0 ? strerror(errno) : "not a file");
        if (fd >= 0)
            close(fd);
        return false;
    }
    // One byte more than the most a replay has tells a file too big.
    std::vector<uint8_t> bytes(std::min<uint64_t>(uint64_t(st.st_size), REPLAY_MAX_FILE) + 1);
    size_t got = 0;
    // Reads until the end of the file or a full buffer. The size from fstat only sizes the buffer:
    // got is what counts if the file has changed since.
    while (got < bytes.size()) {
        const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            message = path + ": " + strerror(errno);
            close(fd);
            return false;
        }
        if (n == 0)
            break;
        got += size_t(n);
    }
    close(fd);
    if (got > REPLAY_MAX_FILE) {
        message =
            path + ": too big for a replay (more than " + std::to_string(REPLAY_MAX_FILE >> 20) + " MB)";
        return false;
    }
    const bool ok = Replay_parse(bytes.data(), got, out, message);
    // Also reached on success, when a cut file leaves its notice in message.
    if (!message.empty())
        message = path + ": " + message;
    return ok;
}

bool Replay_magic(int fd)
{
    char start[sizeof REPLAY_MAGIC];
    // pread leaves the descriptor's position where it was, so the caller can still read from
    // there. A file shorter than the magic gives false.
    return pread(fd, start, sizeof start, 0) == ssize_t(sizeof start) &&
           memcmp(start, REPLAY_MAGIC, sizeof start) == 0;
}
