// combat_setup.h -- a match as its setup leaves it (without the dialogs and
// the map file), and small helpers for the tests of weapons, hits and walls.
#pragma once
#include <allegro.h>

#include <cstring>
#include <vector>

#include "arena/tiles.h"
#include "match/setup.h"
#include "match/state.h"
#include "shell/resources.h"
#include "tests/fixture.h"

// Shots parked and free, counts 0, pans, pitches and speeds of a match.
inline void ClearShots()
{
    for (int i = 0; i < PHASER_SLOTS; i++) {
        for (phasers *p : {&laser1[i], &laser2[i]}) {
            p->viuh = 0;
            p->x = p->y = -20;
        }
    }
    for (int i = 0; i < MISSILE_SLOTS; i++) {
        for (missile *m : {&kaveri1[i], &kaveri2[i]}) {
            m->viuh = 0;
            m->x = m->y = -20;
        }
    }
    laser1[0].ammuttu = laser2[0].ammuttu = 0;
    kaveri1[0].ammuttu = kaveri2[0].ammuttu = 0;
    kaveri1[0].nopeus = kaveri2[0].nopeus = 3;
    laser1[0].nopeus = laser2[0].nopeus = 4;
}

// A two-player match on an empty arena: Red at (770 - size, 30) heading
// down, Green at (30, 570 - size) heading up.
inline void StartTwoPlayer(int red_ship = 0, int green_ship = 1)
{
    Boot = 0;
    ufo1.voitot = ufo2.voitot = 0;
    ufo1.Kuolema = ufo2.Kuolema = EiKuolla;
    ufo1.pan = ufo2.pan = 128;
    ufo1.pitch = ufo2.pitch = 1000;
    ClearShots();
    red_alus = red_ship;
    green_alus = green_ship;
    ufo1.MissKuva = ufo2.MissKuva = Bmp(missiles, MIS_STANDARD);
    Mika_alus();
    Mika_aani();
    ufo1.kesto = ufo2.kesto = 0;
    ufo1.nopeus = ufo2.nopeus = 2;
    ufo1.edel_x = ufo1.x = 770 - ufo1.leveys;
    ufo1.edel_y = ufo1.y = 30;
    ufo1.suunta = 8;
    ufo2.edel_x = ufo2.x = 30;
    ufo2.edel_y = ufo2.y = 570 - ufo2.korkeus;
    ufo2.suunta = 0;
}

// A bot match: Green is the Blue_Ufo bot; fixed start positions.
inline void StartBot(int red_ship = 0)
{
    StartTwoPlayer(red_ship, 7);
    Boot = 1;
    ufo1.edel_x = ufo1.x = 740;
    ufo1.edel_y = ufo1.y = 70;
    ufo2.edel_x = ufo2.x = 50;
    ufo2.edel_y = ufo2.y = 500;
}

// Puts a ship somewhere, with no step behind it.
inline void Place(alus &ufo, int x, int y, int suunta)
{
    ufo.edel_x = ufo.x = x;
    ufo.edel_y = ufo.y = y;
    ufo.suunta = suunta;
}

// A shot already in flight.
template <typename Slot> void Flying(Slot &shot, int x, int y, int suunta, int aika = 0)
{
    shot.x = x;
    shot.y = y;
    shot.suunta = suunta;
    shot.viuh = 1;
    shot.aika = aika;
}

inline void Wall(int row, int col) { palikka[row][col] = 1; }

// The sounds of one sample in the log.
inline int Count(SAMPLE *spl)
{
    int n = 0;
    for (const SoundCall &s : sounds)
        n += s.spl == spl;
    return n;
}

inline SAMPLE *Effect(int object) { return Smp(sound01, object); }
