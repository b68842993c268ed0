// bot.h -- the computer-driven Green ship: a random walker that never fires.
#pragma once

extern int BootMoveTime;  // passes since the last timer draw
extern int BMT;           // period between timer draws
extern int BootLiikkumis; // movement mode, selects BMT

void Kun_Bootti_Pelaa(); // the bot's move; called by the bot loop
