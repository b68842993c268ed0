// fuzz_replay.cpp -- any bytes at all as a replay file, through the reader:
// nothing may crash or take memory beyond the limits; a file refused says
// why in one line and leaves nothing behind; a file read holds only what
// the game can have written, and written again it reads the same.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <zlib.h>

#include "replay/encoder.h"
#include "replay/reader.h"
#include "replay/text.h"

namespace {

// Aborts instead of returning an error, because the fuzzer keeps an input only when the process
// dies on it.
void check(bool ok, const char *what)
{
    if (!ok) {
        fprintf(stderr, "fuzz_replay: %s\n", what);
        abort();
    }
}

// Utf8_next moves i on by a whole character while the loop counts one, so a two-byte letter adds 2
// towards the byte limit and 1 towards the character limit. An empty name passes.
bool good_name(const std::string &s)
{
    int chars = 0;
    for (size_t i = 0; i < s.size(); chars++) {
        uint32_t c;
        if (!Utf8_next(s, i, c) || Control_character(c))
            return false;
    }
    return s.size() <= size_t(REPLAY_MAX_NAME_BYTES) && chars <= REPLAY_MAX_NAME_CHARS;
}

void check_read(const Replay &r)
{
    const ReplayHeader &h = r.header;
    check(good_name(h.red_name) && good_name(h.green_name), "a name the game cannot have");
    check(h.red_ship < REPLAY_SHIPS && h.green_ship < REPLAY_SHIPS && h.red_voice < REPLAY_VOICES &&
              h.green_voice < REPLAY_VOICES && h.arena < REPLAY_ARENAS && !(h.flags & ~REPLAY_FLAGS) &&
              h.bot <= 1 && h.bot_skill < REPLAY_SKILLS,
          "a choice out of range");
    check(h.files.size() <= size_t(REPLAY_MAX_DATA_FILES) && h.start_state.size() <= REPLAY_MAX_STATE,
          "more than a header holds");
    check(r.passes <= REPLAY_MAX_PASSES, "more passes than a replay holds");

    // Controls start released before pass 1, so the first change must come at pass 1 or later and
    // press something.
    uint32_t pass = 0;
    uint16_t controls = 0;
    for (const ReplayChange &c : r.changes) {
        check(c.pass > pass && c.pass <= r.passes, "a change out of order");
        check(c.controls != controls && !(c.controls & ~REPLAY_CONTROL_BITS),
              "a change that changes nothing");
        // Looks up both sides of the edge: the new controls hold from the change's own pass, the
        // old ones up to the pass before. c.pass is at least 1 here, so the subtraction can't
        // wrap.
        check(r.controls(c.pass) == c.controls && r.controls(c.pass - 1) == controls,
              "controls looked up wrong");
        pass = c.pass;
        controls = c.controls;
    }
    check(r.controls(r.passes) == controls, "the last pass's controls");
    // Hotkeys start at pass 1 and may share a pass, unlike changes, whose passes must rise
    // strictly.
    pass = 1;
    for (const ReplayEvent &e : r.events) {
        check(e.pass >= pass && e.pass <= r.passes, "a hotkey out of order");
        check(e.key <= REPLAY_KEY_F6 && !(e.flags & ~REPLAY_FLAGS) && e.arena < REPLAY_ARENAS,
              "a hotkey out of range");
        pass = e.pass;
    }
    // Checksums rise strictly too, but the first may stand at pass 0.
    for (size_t i = 0; i < r.checks.size(); i++)
        check(r.checks[i].pass <= r.passes && (i == 0 || r.checks[i].pass > r.checks[i - 1].pass),
              "a checksum out of order");
}

// The same bytes with the CRC of every whole part made right, so that the
// fuzzer's changes reach the parts' contents and not only their checksums.
std::vector<uint8_t> with_good_crcs(const uint8_t *bytes, size_t size)
{
    std::vector<uint8_t> fixed(bytes, bytes + size);
    // Parts begin after 10 bytes; each is a kind byte, a four-byte length, the contents and a
    // four-byte CRC, so 9 bytes besides the contents. With length 3 at 10, the CRC covers bytes 10
    // to 17, sits at 18 to 21, and the next part starts at 22.
    for (size_t at = 10; at + 9 <= size;) {
        // The top byte is widened before its shift; as an int, 0x80 or more would reach the sign
        // bit and spoil the length.
        const size_t length =
            fixed[at + 1] | fixed[at + 2] << 8 | fixed[at + 3] << 16 | size_t(fixed[at + 4]) << 24;
        // Subtracting from size, which the loop condition keeps from wrapping, avoids a sum that a
        // huge length could overflow. A part that overruns the input ends the walk and stays as it
        // was.
        if (length > size - at - 9)
            break;
        const uint32_t crc = uint32_t(crc32(0, fixed.data() + at, uInt(5 + length)));
        for (int i = 0; i < 4; i++)
            fixed[at + 5 + length + size_t(i)] = uint8_t(crc >> (8 * i));
        at += 9 + length;
    }
    return fixed;
}

void one(const uint8_t *bytes, size_t size)
{
    Replay r;
    std::string message;
    if (!Replay_parse(bytes, size, r, message)) {
        check(!message.empty() && message.find('\n') == std::string::npos, "a refusal without its one line");
        check(r.passes == 0 && r.changes.empty() && r.header.files.empty(), "a refused file left behind");
        return;
    }
    // A message can also come with a successful read: it must be there exactly when the replay
    // ends as cut.
    check(message.empty() == (r.end != REPLAY_CUT), "a cut file without its notice");
    check_read(r);

    const std::vector<uint8_t> again = Replay_encode(r);
    Replay back;
    check(Replay_parse(again.data(), again.size(), back, message),
          "what was read does not read written again");
    // Compares the parsed replays, not the bytes, so the input may be encoded differently from
    // what Replay_encode writes. The ending must survive as well.
    check(back.header == r.header && back.passes == r.passes && back.changes == r.changes &&
              back.events == r.events && back.checks == r.checks && back.end == r.end &&
              back.wins[0] == r.wins[0] && back.wins[1] == r.wins[1],
          "written again it reads otherwise");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    one(bytes, size);
    const std::vector<uint8_t> fixed = with_good_crcs(bytes, size);
    // Runs again only if a CRC was really changed; the size test also keeps memcmp away from an
    // empty vector's pointer.
    if (size >= 10 && memcmp(fixed.data(), bytes, size) != 0)
        one(fixed.data(), fixed.size());
    return 0;
}
