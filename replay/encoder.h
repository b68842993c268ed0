// encoder.h -- a match turned into the bytes of a replay file, part by part:
// the start, then the passes and what happened in them, then the end.
#pragma once

#include <cstdint>
#include <vector>

#include "replay/format.h"

class ReplayEncoder {
public:
    // The file's first bytes: the magic, the format version and the header part.
    static std::vector<uint8_t> start(const ReplayHeader &header);

    // n passes (n >= 1) with these controls held, after those so far.
    void passes(uint16_t controls, uint32_t n = 1);
    // A hotkey in the last pass so far; its pass field is not read.
    void event(const ReplayEvent &e);
    // The state's checksum after the passes so far.
    void check(uint64_t value);

    // What came since the last part was taken, as a part of the file; empty when nothing did.
    std::vector<uint8_t> take_part();
    // The end part. Take the last passes part first.
    std::vector<uint8_t> end_part(ReplayEnd how, const uint8_t wins[2]) const;

    uint32_t passes_so_far() const { return passes_; }
    uint32_t passes_waiting() const { return passes_ - part_first_; }
    size_t bytes_waiting() const { return ops_.size(); }

private:
    void settle();
    std::vector<uint8_t> ops_;
    uint16_t controls_ = 0;
    uint32_t passes_ = 0, part_first_ = 0;
    uint32_t run_ = 0;    // passes as the last, not yet written
    long open_flip_ = -1; // the last flip written, while its own run can still grow
};

// A whole recording as a file's bytes, a part every five seconds of passes
// (or at the first change after a longer stretch without any).
std::vector<uint8_t> Replay_encode(const Replay &r);
