// state.cpp -- the match state, zeroed at program start.
#include "match/state.h"

alus ufo1;
alus ufo2;
missile kaveri1[MISSILE_SLOTS];
missile kaveri2[MISSILE_SLOTS];
phasers laser1[PHASER_SLOTS];
phasers laser2[PHASER_SLOTS];
int Missiles1 = 5, Missiles2 = 5;
int Boot = 0;

int red_alus = 0, green_alus = 0, red_voc = 0, green_voc = 0;

FILE *MAP = nullptr;

int laskuri = 0, laskuri2 = 0;
int laskuri3 = 0, laskuri4 = 0;
int kaantya = 0, kaantya2 = 0;
