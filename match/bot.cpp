// bot.cpp -- the bot's move: one forward step every pass, a new random heading
// every 30 or 40 passes. Its bumps into walls and into Red are handled by the
// wall test and the ship collision, which draw from the same rand().
#include "match/bot.h"

#include <cstdlib>

#include "match/movement.h"
#include "match/state.h"

void Kun_Bootti_Pelaa()
{
    BootMoveTime++;
    switch (BootLiikkumis) {
    case 0: BMT = 30; break;
    case 1: BMT = 40; break;
    case 2: BMT = 50; break;
    default: break;
    }
    if (BootMoveTime >= BMT) {
        // rand() is never seeded: every run of the game walks the same way.
        ufo2.suunta = rand() % 15;
        BootLiikkumis = rand() % 2;
        BootMoveTime = 0;
    }
    ufo2.edel_x = ufo2.x;
    ufo2.edel_y = ufo2.y;
    Take_step(ufo2, ufo2.nopeus);
}
