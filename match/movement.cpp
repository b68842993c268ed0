// movement.cpp -- the shared step, the edge wrap and the steering keys.
#include "match/movement.h"

int S = 0, X = 0, Y = 0, N = 0;

void Ohjus_suunta() {}
void Ohjus_pakki() {}
void Missile_return() {}
void Nappaimet() {}
