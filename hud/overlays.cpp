// overlays.cpp -- the match overlays and their hotkeys.
#include "hud/overlays.h"

int F1nappi = 0;
int johdolla = 0;
char score_buf[64];

void Nayta_F1() {}
void Key_F1() {}
void Info() {}
void Tilanne() {}
