// weapons.cpp -- firing, flight and expiry of missiles and phasers; the cloak.
#include "match/weapons.h"

#include "match/ships.h"

int red = 0, green = 0, red2 = 0, green2 = 0;
int Kalle = 0;

void Draw_everything() { Draw_ships(); }
void Ampua() {}
void Laser() {}
void Varma() {}
void Red_do() {}
void Green_do() {}
void Red_Do2() {}
void Green_Do2() {}
void Katoaa() {}
