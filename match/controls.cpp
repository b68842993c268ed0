// controls.cpp -- one reading of the ship controls a pass.
#include "match/controls.h"

#include <allegro.h>

int control_keys[2][CONTROL_COUNT] = {
    {KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN, KEY_ENTER, KEY_L},
    {KEY_A, KEY_D, KEY_W, KEY_S, KEY_TAB, KEY_Q},
};
int controls_held[2][CONTROL_COUNT] = {};
void (*controls_hook)() = nullptr;

void Read_controls()
{
    for (int side = 0; side < 2; side++)
        for (int c = 0; c < CONTROL_COUNT; c++)
            controls_held[side][c] = key[control_keys[side][c]] ? 1 : 0;
    if (controls_hook)
        controls_hook();
}

bool Held(int side, int control) { return controls_held[side][control] != 0; }
