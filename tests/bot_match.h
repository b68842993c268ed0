// bot_match.h -- a bot match set up the way the bot setup leaves it, minus its
// dialog and map load: Red "Red_Ufo" at (740, 70) heading down, the bot
// "Blue_Ufo" at (50, 500) heading up, and an arena without walls.
#pragma once

#include <initializer_list>

#include "match/setup.h"
#include "match/state.h"
#include "shell/resources.h"

inline void StartBotMatch()
{
    Boot = 1;
    ufo1.voitot = ufo2.voitot = 0;
    ufo1.Kuolema = ufo2.Kuolema = EiKuolla;
    ufo1.edel_x = ufo1.x = 740;
    ufo1.edel_y = ufo1.y = 70;
    ufo1.suunta = 8;
    ufo2.edel_x = ufo2.x = 50;
    ufo2.edel_y = ufo2.y = 500;
    ufo2.suunta = 0;
    ufo1.pan = ufo2.pan = 128;
    ufo1.pitch = ufo2.pitch = 1000;
    kaveri1[0].nopeus = kaveri2[0].nopeus = 3;
    laser1[0].nopeus = laser2[0].nopeus = 4;
    for (auto *group : {laser1, laser2})
        for (int i = 0; i < PHASER_SLOTS; i++) {
            group[i].viuh = 0;
            group[i].x = group[i].y = -20;
        }
    for (auto *group : {kaveri1, kaveri2})
        for (int i = 0; i < MISSILE_SLOTS; i++) {
            group[i].viuh = 0;
            group[i].x = group[i].y = -20;
        }
    laser1[0].ammuttu = laser2[0].ammuttu = 0;
    kaveri1[0].ammuttu = kaveri2[0].ammuttu = 0;
    green_alus = 7; // Blue_Ufo
    green_voc = 0;  // Mad
    ufo1.MissKuva = ufo2.MissKuva = Bmp(missiles, MIS_STANDARD);
    Mika_alus();
    Mika_aani();
    ufo1.kesto = ufo2.kesto = 0;
    ufo1.nopeus = ufo2.nopeus = 2;
}
