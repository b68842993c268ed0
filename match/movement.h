// movement.h -- the sixteen headings, the shared step and edge wrap, and the
// steering keys. Every mover, ship, bot or shot, steps through Take_step.
#pragma once

#include "match/state.h"

enum suunnat {
    ylos,
    ylos_2,
    ylaoikea,
    ylaoi_2,
    oikea,
    oikea_2,
    alaoikea,
    alaoi_2,
    alas,
    alas_2,
    alavasen,
    alavas_2,
    vasen,
    vasen_2,
    ylavasen,
    ylavas_2
};

// S, X, Y, N (match/state.h): the mover's heading, its x and y (replaced by
// the new ones) and its speed.

void Ohjus_suunta();   // forward step of heading S at speed N
void Ohjus_pakki();    // backward step
void Missile_return(); // wrap X, Y at the arena edges

// The edges of the wrap: a mover past EDGE_RIGHT comes back at EDGE_LEFT and
// the other way round; the same down the screen.
constexpr int EDGE_LEFT = -20, EDGE_RIGHT = 800, EDGE_TOP = -20, EDGE_BOTTOM = 600;
// A mover on even pixels at a speed of 2 comes back to its x after WRAP_WIDE
// pixels of travel, to its y after WRAP_HIGH: every even place from one edge
// to the other, both edges included.
constexpr int WRAP_WIDE = EDGE_RIGHT - EDGE_LEFT + 2;
constexpr int WRAP_HIGH = EDGE_BOTTOM - EDGE_TOP + 2;
void Nappaimet(); // steering keys of both players; called by the frame loop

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
