// state.cpp -- the match state, zeroed at program start, and the rules of
// its shot slots.
#include "match/state.h"

alus ufo1;
alus ufo2;
missile kaveri1[MISSILE_SLOTS];
missile kaveri2[MISSILE_SLOTS];
phasers laser1[PHASER_SLOTS];
phasers laser2[PHASER_SLOTS];
int Missiles1 = 5, Missiles2 = 5;
int Boot = 0;

int red_alus = 0, green_alus = 0, red_voc = 0, green_voc = 0;

FILE *MAP = nullptr;

int laskuri = 0, laskuri2 = 0;
int laskuri3 = 0, laskuri4 = 0;
int kaantya = 0, kaantya2 = 0;

namespace {

template <typename Slot> void clear_group(Slot *group, int slots)
{
    for (int i = 0; i < slots; i++) {
        group[i].viuh = 0;
        group[i].x = -20;
        group[i].y = -20;
    }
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

void Lower_count(int &ammuttu)
{
    if (ammuttu > 0)
        ammuttu--;
}
