// bot.cpp -- the bot's move.
#include "match/bot.h"

int BootMoveTime = 0;
int BMT = 50;
int BootLiikkumis = 0;

void Kun_Bootti_Pelaa() {}
