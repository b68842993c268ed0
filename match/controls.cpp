// controls.cpp -- one reading of the ship controls a pass, from the bound
// keys and the pads, and the choice of keys and pads from the settings.
#include "match/controls.h"

#include <allegro.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "match/hunter.h"
#include "match/output.h"
#include "match/state.h"
#include "shell/settings.h"
#include "sys/keynames.h"
#include "sys/pads.h"

const int default_keys[2][CONTROL_COUNT] = {
    {KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN, KEY_ENTER, KEY_L},
    {KEY_A, KEY_D, KEY_W, KEY_S, KEY_TAB, KEY_Q},
};
int control_keys[2][CONTROL_COUNT] = {
    {KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN, KEY_ENTER, KEY_L},
    {KEY_A, KEY_D, KEY_W, KEY_S, KEY_TAB, KEY_Q},
};
int control_pads[2] = {1, 2};
int control_rumble[2] = {1, 1};
void (*controls_hook)() = nullptr;

const char *const side_names[2] = {"red", "green"};
const char *const control_names[CONTROL_COUNT] = {"left", "right", "thrust", "reverse", "missile", "phaser"};
const char *const control_labels[CONTROL_COUNT] = {"turn left", "turn right", "thrust", "reverse", "missile", "phaser"};

namespace {

// A stick counts once it is past half way.
constexpr int STICK_HALF = 16384;

void warn(int side, int control, const char *value, const char *what)
{
    fprintf(stderr, "vennaroikka: %s: [%s] %s = %s: %s\n", settings_file, side_names[side], control_names[control],
            value, what);
}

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

bool Hotkey(int code)
{
    return code == KEY_ESC || code == KEY_P || (code >= KEY_F1 && code <= KEY_F6);
}

void Controls_from_settings()
{
    for (int side = 0; side < 2; side++) {
        for (int c = 0; c < CONTROL_COUNT; c++) {
            const char *value = Setting(side_names[side], control_names[c]);
            int code = Sys_Key_code(value);
            if (code && Hotkey(code)) {
                char why[96];
                snprintf(why, sizeof why, "%s is one of the game's hotkeys (Escape, P, F1-F6), using %s",
                         Sys_Key_name(code), Sys_Key_name(default_keys[side][c]));
                warn(side, c, value, why);
                code = 0;
            }
            control_keys[side][c] = code ? code : default_keys[side][c];
        }
        const char *pad = Setting(side_names[side], "pad");
        control_pads[side] = pad ? atoi(pad) : 0;
        const char *rumble = Setting(side_names[side], "rumble");
        control_rumble[side] = !(rumble && strcasecmp(rumble, "off") == 0);
    }
    // Each pair once, the first of the two named.
    for (int a = 0; a < 2 * CONTROL_COUNT; a++)
        for (int b = a + 1; b < 2 * CONTROL_COUNT; b++) {
            const int sa = a / CONTROL_COUNT, ca = a % CONTROL_COUNT;
            const int sb = b / CONTROL_COUNT, cb = b % CONTROL_COUNT;
            if (control_keys[sa][ca] != control_keys[sb][cb])
                continue;
            char why[96];
            snprintf(why, sizeof why, "the same key as [%s] %s; both keep it", side_names[sb], control_names[cb]);
            warn(sa, ca, Sys_Key_name(control_keys[sa][ca]), why);
        }
}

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

bool Held(int side, int control) { return controls_held[side][control] != 0; }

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
