// encoder.cpp -- the bytes of a replay file: the header, the passes as
// changes of the controls and runs, the hotkeys, the checksums and the end.
#include "replay/encoder.h"

#include <zlib.h>

#include <algorithm>

#include "replay/bytes.h"

// The passes of five seconds make one part, as the writer appends them.
constexpr uint32_t PASSES_A_PART = 500;

// The checksum is taken over everything already in w, so it covers the kind and the size as well
// as the payload. A three-byte payload makes a frame of 1 + 4 + 3 + 4 = 12 bytes.
std::vector<uint8_t> Replay_frame(ReplayPart kind, const std::vector<uint8_t> &payload)
{
    ByteWriter w;
    w.u8(kind);
    w.u32(uint32_t(payload.size()));
    w.raw(payload.data(), payload.size());
    w.u32(uint32_t(crc32(0, w.bytes.data(), uInt(w.bytes.size()))));
    return std::move(w.bytes);
}

namespace {

// The start state packed with zlib when that is smaller.
void put_state(ByteWriter &w, const std::vector<uint8_t> &state)
{
    // compressBound gives the room zlib may need at worst, so compress2 cannot fail for lack of
    // space. packed_size goes in as that room and comes out as the bytes used.
    std::vector<uint8_t> packed(compressBound(uLong(state.size())));
    uLongf packed_size = packed.size();
    const bool smaller =
        !state.empty() &&
        compress2(packed.data(), &packed_size, state.data(), uLong(state.size()), 9) == Z_OK &&
        packed_size < state.size();
    w.u8(smaller ? 1 : 0);
    w.varint(uint32_t(state.size()));
    if (smaller) {
        w.varint(uint32_t(packed_size));
        w.raw(packed.data(), packed_size);
    } else {
        // Stored as it is, the state still has both sizes written, here equal, so the layout is
        // the same in both cases: the flag, the full size, the stored size, the bytes.
        w.varint(uint32_t(state.size()));
        w.raw(state.data(), state.size());
    }
}

} // namespace

std::vector<uint8_t> ReplayEncoder::start(const ReplayHeader &h)
{
    ByteWriter w;
    w.str8(h.game_version);
    w.u64(uint64_t(h.started));
    w.u8(uint8_t(h.files.size()));
    for (const ReplayDataFile &f : h.files) {
        w.str8(f.name);
        w.u32(f.size);
        w.u32(f.crc);
    }
    w.str8(h.red_name);
    w.str8(h.green_name);
    // The order of this list is the order in the file; changing it changes the format.
    for (uint8_t v :
         {h.red_ship, h.green_ship, h.red_voice, h.green_voice, h.arena, h.flags, h.bot, h.bot_skill})
        w.u8(v);
    w.u32(h.bot_seed);
    put_state(w, h.start_state);

    ByteWriter file;
    file.raw(reinterpret_cast<const uint8_t *>(REPLAY_MAGIC), sizeof REPLAY_MAGIC);
    file.u16(REPLAY_FORMAT);
    const std::vector<uint8_t> part = Replay_frame(PART_HEADER, w.bytes);
    file.raw(part.data(), part.size());
    return std::move(file.bytes);
}

// Writes out the passes held in run_ and closes the open flip. Everything that appends to ops_
// other than passes() growing a run calls this first, so that the bytes stay in the order things
// happened.
void ReplayEncoder::settle()
{
    while (run_ > 0) {
        if (run_ <= uint32_t(REPEAT_SHORT_MAX)) {
            ops_.push_back(uint8_t(OP_REPEAT_FIRST + run_ - 1));
        } else {
            ByteWriter w;
            w.u8(OP_REPEAT_LONG);
            w.varint(run_);
            ops_.insert(ops_.end(), w.bytes.begin(), w.bytes.end());
        }
        run_ = 0;
    }
    // From here later passes may no longer be added to an earlier flip byte, as they would then
    // count before whatever is appended next.
    open_flip_ = -1;
}

void ReplayEncoder::passes(uint16_t controls, uint32_t n)
{
    if (n == 0)
        return;
    controls &= REPLAY_CONTROL_BITS;
    if (controls != controls_) {
        settle();
        const uint16_t flips = controls ^ controls_;
        // Each changed control gets one byte, its bit number in the high four bits and a count of
        // passes in the low four. Only the last one stays open to take passes; those before it
        // keep a count of 0, so all the flips fall in the same pass. From 0 to 0x009 for one pass
        // gives 0x00, then 0x31.
        for (int bit = 0; bit < 12; bit++)
            if (flips & (1u << bit)) {
                open_flip_ = long(ops_.size());
                ops_.push_back(uint8_t(bit << 4));
            }
        controls_ = controls;
    }
    passes_ += n;
    if (open_flip_ >= 0) {
        uint8_t &op = ops_[size_t(open_flip_)];
        // What the open flip still has room for goes into its own byte, and only the rest into
        // run_. Once the flip is full, room is 0 and later calls with the same controls lengthen
        // run_ alone.
        const uint32_t room = uint32_t(FLIP_RUN_MAX - (op & 15));
        const uint32_t k = std::min(room, n);
        op = uint8_t(op + k);
        n -= k;
    }
    run_ += n;
}

void ReplayEncoder::event(const ReplayEvent &e)
{
    // The passes so far must be written before the key, since its place among them is all that
    // tells its pass.
    settle();
    ByteWriter w;
    w.u8(OP_KEY);
    w.u8(e.key);
    if (e.key == REPLAY_KEY_P) {
        w.varint(e.frames);
    } else {
        w.u8(e.flags);
        w.u8(e.arena);
    }
    ops_.insert(ops_.end(), w.bytes.begin(), w.bytes.end());
}

void ReplayEncoder::check(uint64_t value)
{
    settle();
    ByteWriter w;
    w.u8(OP_CHECK);
    w.u64(value);
    ops_.insert(ops_.end(), w.bytes.begin(), w.bytes.end());
}

// Only the bytes and the part's first pass start afresh here. controls_ carries over, so the flips
// of the next part are changes from the controls this one ended with.
std::vector<uint8_t> ReplayEncoder::take_part()
{
    settle();
    if (ops_.empty())
        return {};
    ByteWriter w;
    // The number of passes before this part, 0 for the first one.
    w.varint(part_first_);
    w.raw(ops_.data(), ops_.size());
    ops_.clear();
    part_first_ = passes_;
    return Replay_frame(PART_PASSES, w.bytes);
}

std::vector<uint8_t> ReplayEncoder::end_part(ReplayEnd how, const uint8_t wins[2]) const
{
    ByteWriter w;
    w.varint(passes_);
    w.u8(how);
    w.u8(wins[0]);
    w.u8(wins[1]);
    return Replay_frame(PART_END, w.bytes);
}

std::vector<uint8_t> Replay_encode(const Replay &r)
{
    std::vector<uint8_t> out = ReplayEncoder::start(r.header);
    ReplayEncoder e;
    size_t change = 0, event = 0, check = 0;
    // Called once the passes up to and including pass are encoded. Hotkeys go before the checksum
    // of the same pass, and the part is cut after both, so they stay in the part with their pass.
    auto at = [&](uint32_t pass) {
        for (; event < r.events.size() && r.events[event].pass == pass; event++)
            e.event(r.events[event]);
        for (; check < r.checks.size() && r.checks[check].pass == pass; check++)
            e.check(r.checks[check].value);
        if (e.passes_waiting() >= PASSES_A_PART) {
            const std::vector<uint8_t> part = e.take_part();
            out.insert(out.end(), part.begin(), part.end());
        }
    };
    // Pass 0 is the state after the setup, whose checksum comes before any pass.
    at(0);
    uint16_t controls = 0;
    for (uint32_t pass = 1; pass <= r.passes;) {
        if (change < r.changes.size() && r.changes[change].pass == pass)
            controls = r.changes[change++].controls;
        // Up to the next pass where anything happens.
        uint32_t next = r.passes + 1;
        // A change takes effect in its own pass, so the run stops just before it. Hotkeys and
        // checksums come after their pass, hence the + 1 on those. From pass 1, a change at 60
        // gives a run of 59 passes, while a checksum at 100 gives one of 100.
        if (change < r.changes.size())
            next = std::min(next, r.changes[change].pass);
        if (event < r.events.size())
            next = std::min(next, r.events[event].pass + 1);
        if (check < r.checks.size())
            next = std::min(next, r.checks[check].pass + 1);
        // At least one pass is written each time round, so the loop ends even when an entry lies
        // behind pass.
        next = std::max(next, pass + 1);
        e.passes(controls, next - pass);
        pass = next;
        at(pass - 1);
    }
    const std::vector<uint8_t> part = e.take_part();
    out.insert(out.end(), part.begin(), part.end());
    // A recording that was cut short gets no end part.
    if (r.end != REPLAY_CUT) {
        const std::vector<uint8_t> end = e.end_part(r.end, r.wins);
        out.insert(out.end(), end.begin(), end.end());
    }
    return out;
}
