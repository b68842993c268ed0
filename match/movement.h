// movement.h -- the sixteen headings, the shared step and edge wrap, and the
// steering keys. Every mover, ship, bot or shot, steps through Take_step.
#pragma once

#include "match/state.h"

enum suunnat {
    ylos, ylos_2, ylaoikea, ylaoi_2, oikea, oikea_2, alaoikea, alaoi_2,
    alas, alas_2, alavasen, alavas_2, vasen, vasen_2, ylavasen, ylavas_2
};

// S, X, Y, N (match/state.h): the mover's heading, its x and y (replaced by
// the new ones) and its speed.

void Ohjus_suunta();   // forward step of heading S at speed N
void Ohjus_pakki();    // backward step
void Missile_return(); // wrap X, Y at the arena edges
void Nappaimet();      // steering keys of both players; called by the frame loop

// One step of a mover by the calling protocol: S, X, Y, N loaded from its
// heading, position and speed, the step, the wrap, and all four written back
// (the step leaves S and N as they were).
template <typename Mover> void Take_step(Mover &mover, int &speed, void (*stepper)() = Ohjus_suunta)
{
    S = mover.suunta;
    X = mover.x;
    Y = mover.y;
    N = speed;
    stepper();
    Missile_return();
    mover.suunta = S;
    mover.x = X;
    mover.y = Y;
    speed = N;
}
