// state.cpp -- the rules of the shot slots.
#include "match/state.h"

namespace {

template <typename Slot> void clear_group(Slot *group, int slots)
{
    for (int i = 0; i < slots; i++) {
        group[i].viuh = 0;
        group[i].x = -20;
        group[i].y = -20;
    }
    // Slot 0 holds the fired count for its whole group, so one reset is enough; a leftover count
    // would hold back firing in the next match.
    group[0].ammuttu = 0;
}

} // namespace

void Clear_slots()
{
    clear_group(laser1, PHASER_SLOTS);
    clear_group(laser2, PHASER_SLOTS);
    clear_group(kaveri1, MISSILE_SLOTS);
    clear_group(kaveri2, MISSILE_SLOTS);
}
