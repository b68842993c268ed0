// weapons.cpp -- firing, flight and expiry of missiles and phasers; the cloak.
#include "match/weapons.h"

#include <allegro.h>

#include "match/controls.h"
#include "match/hits.h"
#include "match/hunter.h"
#include "match/movement.h"
#include "base/output.h"
#include "match/ships.h"
#include "match/state.h"
#include "base/resources.h"

static void Red_do();    // flight step of Red's missile in slot red
static void Green_do();  // flight step of Green's missile in slot green
static void Red_Do2();   // flight step of Red's phaser in slot red2
static void Green_Do2(); // flight step of Green's phaser in slot green2
static void Katoaa();    // expiry by age; called by the four flight steps

namespace {

constexpr int MISSILE_AGE = 699; // a missile older than this expires
constexpr int PHASER_AGE = 499;


void shot_sound(int object, const alus &owner)
{
    Match_sample(Smp(sound01, object), 500, owner.pan, owner.pitch);
}

// A new shot takes the lowest free slot, so that it never replaces a shot
// still in flight and the fired count stays the number of shots in flight.
template <typename Slot> int free_slot(const Slot *group, int slots)
{
    for (int i = 0; i < slots; i++)
        if (group[i].viuh == 0)
            return i;
    return -1;
}

void cloak(alus &ufo, int side)
{
    if (!Held(side, C_MISSILE) || ufo.CloakingTime <= 19)
        return;
    if (ufo.SpecOn == 0) {
        ufo.kuva = Cloaking;
        ufo.SpecOn = 1;
        ufo.CloakingTime = 0;
    } else if (ufo.SpecOn == 1) {
        ufo.kuva = Bmp(ship, SHIP_BLACK);
        ufo.SpecOn = 0;
        ufo.CloakingTime = 0;
    }
}

// The cloaking ship's fire key works the cloak and never launches.
void missile_key(alus &ufo, int side, int &recharge, missile *group, int capacity)
{
    if (ufo.Special == 1) {
        cloak(ufo, side);
        return;
    }
    if (!(Missile_charged(recharge, group, capacity) && Held(side, C_MISSILE)))
        return;
    int i = free_slot(group, capacity);
    if (i < 0)
        return;
    shot_sound(SND_MISSILE, ufo);
    missile &m = group[i];
    m.x = ufo.x + MISSILE_LAUNCH.dx;
    m.y = ufo.y + MISSILE_LAUNCH.dy;
    m.suunta = ufo.suunta;
    m.angle = m.suunta * 16 - 1;
    m.viuh = 1;
    m.aika = 0;
    group[0].ammuttu++;
    recharge = 0;
}

void phaser_key(const alus &ufo, int side, int &recharge, phasers *group)
{
    if (!(Phaser_charged(recharge, group) && Held(side, C_PHASER)))
        return;
    int i = free_slot(group, PHASERS_IN_USE);
    if (i < 0)
        return;
    shot_sound(SND_PHASER, ufo);
    phasers &p = group[i];
    p.x = ufo.x + PHASER_LAUNCH[side].dx;
    p.y = ufo.y + PHASER_LAUNCH[side].dy;
    p.suunta = ufo.suunta;
    p.viuh = 1;
    p.aika = 0;
    group[0].ammuttu++;
    recharge = 0;
}

// Only a shot in flight can expire, so it leaves flight and lowers the count
// once, even when a hit has just ended it on its last step.
template <typename Slot> void expire(Slot *group, int i, int age, const alus &owner)
{
    Slot &shot = group[i];
    if (shot.viuh != 1 || shot.aika <= age)
        return;
    shot_sound(SND_SHOT_END, owner);
    shot.viuh = 0;
    Lower_count(group[0].ammuttu);
    shot.aika = 0;
}

void draw_missiles(const alus &owner, missile *group, int capacity, int &last, void (*step)())
{
    if (group[0].ammuttu <= 0)
        return;
    for (Kalle = 0; Kalle < capacity; Kalle++) {
        if (group[Kalle].viuh != 1)
            continue;
        if (match_output.drawing)
            Draw_rotated(owner.MissKuva, group[Kalle].x, group[Kalle].y, group[Kalle].angle);
        last = Kalle;
        step();
    }
}

// The count is looked at again for every slot: a hit can bring it to 0.
void draw_phasers(phasers *group, int &last, void (*step)())
{
    for (Kalle = 0; Kalle < PHASERS_IN_USE; Kalle++) {
        if (!(group[0].ammuttu > 0 && group[Kalle].viuh == 1))
            continue;
        if (match_output.drawing)
            draw_sprite(buf, Bmp(data, PIC_PHASER), group[Kalle].x, group[Kalle].y);
        last = Kalle;
        step();
    }
}

} // namespace

void Draw_everything()
{
    Turn_ships();
    if (match_output.drawing)
        Draw_ships();
    draw_missiles(ufo1, kaveri1, Missiles1, red, Red_do);
    draw_missiles(ufo2, kaveri2, Missiles2, green, Green_do);
    draw_phasers(laser1, red2, Red_Do2);
    draw_phasers(laser2, green2, Green_Do2);
}

void Ampua()
{
    missile_key(ufo1, Red, laskuri, kaveri1, Missiles1);
    if (!Designed_bot())
        missile_key(ufo2, Green, laskuri2, kaveri2, Missiles2);
}

bool Missile_charged(int recharge, const missile *group, int capacity)
{
    return recharge > 49 && group[0].ammuttu < capacity;
}

bool Phaser_charged(int recharge, const phasers *group)
{
    return recharge > 24 && group[0].ammuttu < PHASERS_IN_USE;
}

void Laser()
{
    phaser_key(ufo1, Red, laskuri3, laser1);
    if (!Designed_bot())
        phaser_key(ufo2, Green, laskuri4, laser2);
}

void Varma()
{
    if (laskuri > 704)
        kaveri1[0].ammuttu = 0;
    if (laskuri2 > 704)
        kaveri2[0].ammuttu = 0;
    if (laskuri3 > 504)
        laser1[0].ammuttu = 0;
    if (laskuri4 > 504)
        laser2[0].ammuttu = 0;
}

static void Red_do()
{
    Take_step(kaveri1[red], kaveri1[0].nopeus);
    Green_Pam();
    kaveri1[red].aika++;
    Katoaa();
}

static void Green_do()
{
    Take_step(kaveri2[green], kaveri2[0].nopeus);
    Red_Pam();
    kaveri2[green].aika++;
    Katoaa();
}

static void Red_Do2()
{
    Take_step(laser1[red2], laser1[0].nopeus);
    Green_Pum();
    laser1[red2].aika++;
    Katoaa();
}

static void Green_Do2()
{
    Take_step(laser2[green2], laser2[0].nopeus);
    Red_Pum();
    laser2[green2].aika++;
    Katoaa();
}

static void Katoaa()
{
    expire(kaveri1, red, MISSILE_AGE, ufo1);
    expire(kaveri2, green, MISSILE_AGE, ufo2);
    expire(laser1, red2, PHASER_AGE, ufo1);
    expire(laser2, green2, PHASER_AGE, ufo2);
}
