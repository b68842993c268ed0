// movement.h -- the sixteen headings, the shared step and edge wrap, and the
// steering keys. Every mover loads S, X, Y, N, calls a step, calls
// Missile_return and reads X, Y back.
#pragma once

enum suunnat {
    ylos, ylos_2, ylaoikea, ylaoi_2, oikea, oikea_2, alaoikea, alaoi_2,
    alas, alas_2, alavasen, alavas_2, vasen, vasen_2, ylavasen, ylavas_2
};

extern int S;  // heading of the mover
extern int X;  // x, replaced by the new x
extern int Y;  // y, replaced by the new y
extern int N;  // speed

void Ohjus_suunta();   // forward step of heading S at speed N
void Ohjus_pakki();    // backward step
void Missile_return(); // wrap X, Y at the arena edges
void Nappaimet();      // steering keys of both players; called by the frame loop
