// steps.h -- the forward step of each heading at the three speeds the game
// uses (ships 2, missiles 3, phasers 4), written out as the tests expect it.
#pragma once
#include "match/movement.h"

struct StepRow {
    int code;
    int dx2, dy2, dx3, dy3, dx4, dy4;
};

// Row i is heading i, clockwise from ylos.
inline constexpr StepRow step_table[16] = {
    {ylos, 0, -2, 0, -3, 0, -4},        {ylos_2, 1, -2, 1, -3, 2, -4},     {ylaoikea, 2, -2, 3, -3, 4, -4},
    {ylaoi_2, 2, -1, 3, -1, 4, -2},     {oikea, 2, 0, 3, 0, 4, 0},         {oikea_2, 2, 1, 3, 1, 4, 2},
    {alaoikea, 2, 2, 3, 3, 4, 4},       {alaoi_2, 1, 2, 1, 3, 2, 4},       {alas, 0, 2, 0, 3, 0, 4},
    {alas_2, -1, 2, -1, 3, -2, 4},      {alavasen, -2, 2, -3, 3, -4, 4},   {alavas_2, -2, 1, -3, 1, -4, 2},
    {vasen, -2, 0, -3, 0, -4, 0},       {vasen_2, -2, -1, -3, -1, -4, -2}, {ylavasen, -2, -2, -3, -3, -4, -4},
    {ylavas_2, -1, -2, -1, -3, -2, -4},
};
