// controls.h -- the controls of both sides in a pass as the twelve bits a
// replay keeps: Red's six in bits 0-5, Green's in 6-11, in the order of
// the match's controls.
#pragma once

#include <cstdint>

#include "match/controls.h"

static_assert(2 * CONTROL_COUNT == 12, "a replay keeps six controls a side");

inline uint16_t Replay_controls(const int held[2][CONTROL_COUNT])
{
    uint16_t bits = 0;
    for (int side = 0; side < 2; side++)
        for (int c = 0; c < CONTROL_COUNT; c++)
            if (held[side][c])
                bits = uint16_t(bits | 1u << (side * CONTROL_COUNT + c));
    return bits;
}

inline void Replay_hold(uint16_t bits, int held[2][CONTROL_COUNT])
{
    for (int side = 0; side < 2; side++)
        for (int c = 0; c < CONTROL_COUNT; c++)
            held[side][c] = (bits >> (side * CONTROL_COUNT + c)) & 1;
}
