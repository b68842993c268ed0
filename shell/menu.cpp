// menu.cpp -- the main menu.
#include "shell/menu.h"

#include "match/loop.h"

int Nappi_y[5];
int Nappi_dest[5];
int ButtonStatus[5];
int NappiLeveys = 100;
int NappiKorkeus = 20;
int Lopet = 0;

// Until the menu is drawn, one two-player match is the whole game.
void Valikko() { NewGame(); }
void NapitInOrder() {}
void VialaKerranPojat() {}
int Credits() { return 0; }
