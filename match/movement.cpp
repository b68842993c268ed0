// movement.cpp -- the shared step, the edge wrap and the steering keys.
#include "match/movement.h"

#include <allegro.h>

#include "match/controls.h"
#include "match/hunter.h"
#include "match/state.h"

namespace {

// How far one step of each heading goes along an axis: a whole speed (2),
// half a speed (1, truncated) or nothing (0), and the sign. Diagonals are not
// shortened: they go a whole speed on both axes.
struct Step {
    int x_sign, x_part, y_sign, y_part;
};

const Step steps[16] = {
    {0, 0, -1, 2},  // ylos
    {1, 1, -1, 2},  // ylos_2
    {1, 2, -1, 2},  // ylaoikea
    {1, 2, -1, 1},  // ylaoi_2
    {1, 2, 0, 0},   // oikea
    {1, 2, 1, 1},   // oikea_2
    {1, 2, 1, 2},   // alaoikea
    {1, 1, 1, 2},   // alaoi_2
    {0, 0, 1, 2},   // alas
    {-1, 1, 1, 2},  // alas_2
    {-1, 2, 1, 2},  // alavasen
    {-1, 2, 1, 1},  // alavas_2
    {-1, 2, 0, 0},  // vasen
    {-1, 2, -1, 1}, // vasen_2
    {-1, 2, -1, 2}, // ylavasen
    {-1, 1, -1, 2}, // ylavas_2
};

int length(int part)
{
    return part == 2 ? N : part == 1 ? N / 2 : 0;
}

void step(int sign)
{
    if (S < 0 || S > 15)
        return;
    const Step &s = steps[S];
    X += sign * s.x_sign * length(s.x_part);
    Y += sign * s.y_sign * length(s.y_part);
}

// One step of a ship by the calling protocol, remembering where it was so a
// wall or the other ship can put it back.
void move_ship(alus &ufo, void (*stepper)())
{
    ufo.edel_x = ufo.x;
    ufo.edel_y = ufo.y;
    Take_step(ufo, ufo.nopeus, stepper);
}

// Both turn keys are tested once the gate is open, so holding both leaves
// the heading where it was and still closes the gate.
void steer(alus &ufo, int &gate, int side)
{
    if (gate > 4) {
        if (Held(side, C_RIGHT)) {
            ufo.suunta++;
            if (ufo.suunta > 15)
                ufo.suunta = 0;
            gate = 0;
        }
        if (Held(side, C_LEFT)) {
            ufo.suunta--;
            if (ufo.suunta < 0)
                ufo.suunta = 15;
            gate = 0;
        }
    }
    if (Held(side, C_THRUST))
        move_ship(ufo, Ohjus_suunta);
    if (Held(side, C_REVERSE))
        move_ship(ufo, Ohjus_pakki);
}

} // namespace

void Ohjus_suunta()
{
    step(1);
}

void Ohjus_pakki()
{
    step(-1);
}

// The numbers are the arena's edges with a margin of one ship: a mover
// leaves the screen wholly before it comes back on the other side.
void Missile_return()
{
    if (X > EDGE_RIGHT)
        X = EDGE_LEFT;
    if (X < EDGE_LEFT)
        X = EDGE_RIGHT;
    if (Y > EDGE_BOTTOM)
        Y = EDGE_TOP;
    if (Y < EDGE_TOP)
        Y = EDGE_BOTTOM;
}

void Nappaimet()
{
    steer(ufo1, kaantya, Red);
    if (!Designed_bot())
        steer(ufo2, kaantya2, Green);
}
