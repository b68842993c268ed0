// controls.cpp -- one reading of the ship controls a pass, from the bound
// keys and the pads.
#include "match/controls.h"

#include <allegro.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "match/hunter.h"
#include "base/output.h"
#include "match/state.h"
#include "sys/pads.h"

void (*controls_hook)() = nullptr;

namespace {

// A stick counts once it is past half way.
constexpr int STICK_HALF = 16384;

// The pad of a side that flies its own ship in this match.
int playing_pad(int side)
{
    if (side == 1 && Boot == 1)
        return -1;
    return control_pads[side] - 1;
}

void read_pad(int side)
{
    const int n = playing_pad(side);
    if (n < 0 || !Sys_Pad_connected(n))
        return;
    const int x = Sys_Pad_axis(n, PAD_STICK_X), y = Sys_Pad_axis(n, PAD_STICK_Y);
    int *held = controls_held[side];
    held[C_LEFT] |= Sys_Pad_held(n, PAD_DPAD_LEFT) || x < -STICK_HALF;
    held[C_RIGHT] |= Sys_Pad_held(n, PAD_DPAD_RIGHT) || x > STICK_HALF;
    held[C_THRUST] |= Sys_Pad_held(n, PAD_DPAD_UP) || y < -STICK_HALF;
    held[C_REVERSE] |= Sys_Pad_held(n, PAD_DPAD_DOWN) || y > STICK_HALF;
    held[C_MISSILE] |= Sys_Pad_held(n, PAD_SOUTH);
    held[C_PHASER] |= Sys_Pad_held(n, PAD_WEST) || Sys_Pad_held(n, PAD_EAST);
}

} // namespace

void Read_controls()
{
    Sys_Pads_poll();
    for (int side = 0; side < 2; side++)
        for (int c = 0; c < CONTROL_COUNT; c++)
            controls_held[side][c] = key[control_keys[side][c]] ? 1 : 0;
    read_pad(0);
    read_pad(1);
    // In a hunter match Green's row is what the hunter presses.
    if (Hunter_match())
        Hunter_press(Green);
    if (controls_hook)
        controls_hook();
}

bool Held(int side, int control)
{
    return controls_held[side][control] != 0;
}

bool Pause_held()
{
    if (key[KEY_P])
        return true;
    for (int side = 0; side < 2; side++) {
        const int n = playing_pad(side);
        if (n >= 0 && Sys_Pad_held(n, PAD_START))
            return true;
    }
    return false;
}

void Hit_rumble(int side, bool by_missile)
{
    const int n = playing_pad(side);
    if (n < 0 || !control_rumble[side] || !match_output.sound)
        return;
    if (by_missile)
        Sys_Pad_rumble(n, 0xc000, 0xffff, 250);
    else
        Sys_Pad_rumble(n, 0x3000, 0x5000, 100);
}
