// hits.cpp -- hits on ships, rounds, the explosion and ship-to-ship collision.
#include "match/hits.h"

#include <allegro.h>
#include <cstdlib>

#include "match/controls.h"
#include "match/hunter.h"
#include "base/output.h"
#include "match/state.h"
#include "match/weapons.h"
#include "base/state.h"
#include "sys/pace.h"
#include "base/resources.h"

namespace {

// The shot's top-left corner against the ship's box, every bound included:
// the sensitive area is one pixel wider and taller than the ship.
bool in_box(int x, int y, const alus &target)
{
    return target.x <= x && x <= target.x + target.leveys && target.y <= y && y <= target.y + target.korkeus;
}

template <typename Slot> void hit(Slot *group, int i, alus &target, int pain, SAMPLE *cry, bool by_missile)
{
    Slot &shot = group[i];
    if (!in_box(shot.x, shot.y, target))
        return;
    target.kesto += pain;
    Match_sample(cry, 500, target.pan, target.pitch);
    Hit_rumble(&target == &ufo1 ? 0 : 1, by_missile);
    shot.viuh = 0;
    Lower_count(group[0].ammuttu);
}

// The cloaking ship makes up for its missing missiles with stronger phasers.
int phaser_pain(const alus &shooter)
{
    return 1 + (shooter.Special == 1 ? 3 : 0);
}

void round_won(alus &winner)
{
    winner.voitot++;
    Match_sample(winner.win, 5000, winner.pan, winner.pitch);
    ufo1.kesto = 0;
    ufo2.kesto = 0;
}

// Explosion pictures by the dying ship's counter; the last one ends the match.
struct Boom {
    int at, picture;
};
const Boom booms[] = {
    {10, SHIP_BOOM_FIRST},     {15, SHIP_BOOM_FIRST + 1}, {20, SHIP_BOOM_FIRST + 2},
    {25, SHIP_BOOM_FIRST + 3}, {30, SHIP_BOOM_FIRST + 4}, {35, SHIP_BOOM_FIRST + 5},
    {40, SHIP_BOOM_LAST},
};

void explode(alus &ufo, int &counter)
{
    if (ufo.Kuolema != Kuolla)
        return;
    counter++;
    for (const Boom &b : booms) {
        if (counter != b.at)
            continue;
        ufo.kuva = Bmp(ship, b.picture);
        if (b.picture == SHIP_BOOM_LAST) {
            ufo.Kuolema = Kuollut;
            deadtime1 = 0;
            deadtime2 = 0;
        }
    }
}

} // namespace

void Green_Pam()
{
    hit(kaveri1, red, ufo2, kaveri1[0].tuho, ufo2.tuska1, true);
}

void Red_Pam()
{
    hit(kaveri2, green, ufo1, kaveri2[0].tuho, ufo1.tuska1, true);
}

void Green_Pum()
{
    hit(laser1, red2, ufo2, phaser_pain(ufo1), ufo2.tuska2, false);
}

void Red_Pum()
{
    hit(laser2, green2, ufo1, phaser_pain(ufo2), ufo1.tuska2, false);
}

// Red's pain is looked at first, so when both pass 99 together Green takes
// the round and Red's pain is already back to 0.
void Any_winners()
{
    if (ufo1.kesto > 99)
        round_won(ufo2);
    if (ufo2.kesto > 99)
        round_won(ufo1);
    if (ufo1.voitot > 1)
        ufo2.Kuolema = Kuolla;
    if (ufo2.voitot > 1)
        ufo1.Kuolema = Kuolla;
}

void Kuolleva()
{
    explode(ufo1, deadtime1);
    explode(ufo2, deadtime2);
}

// Overlap is measured with Green's size for both ships.
void F2_jippo()
{
    if (key[KEY_F2]) {
        Sys_Rest(250);
        if (tormays == 0)
            tormays = 2;
        else if (tormays == 2)
            tormays = 0;
    }
    if (tormays == 2 && std::abs(ufo1.x - ufo2.x) < ufo2.leveys && std::abs(ufo1.y - ufo2.y) < ufo2.korkeus) {
        ufo1.x = ufo1.edel_x;
        ufo1.y = ufo1.edel_y;
        ufo2.x = ufo2.edel_x;
        ufo2.y = ufo2.edel_y;
        if (Designed_bot())
            ufo2.suunta = rand() % 7;
    }
}
