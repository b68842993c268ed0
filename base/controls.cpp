// controls.cpp -- the controls' keys, pads and names as the game has them
// before the settings are read.
#include "base/controls.h"

#include <allegro.h>

// Rows are sides, Red then Green; columns keep the order of control_names and control_labels
// below, so all these tables must change together.
const int default_keys[2][CONTROL_COUNT] = {
    {KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN, KEY_ENTER, KEY_L},
    {KEY_A, KEY_D, KEY_W, KEY_S, KEY_TAB, KEY_Q},
};
// Starts as a second written-out copy of default_keys, so a changed default has to be entered in
// both.
int control_keys[2][CONTROL_COUNT] = {
    {KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN, KEY_ENTER, KEY_L},
    {KEY_A, KEY_D, KEY_W, KEY_S, KEY_TAB, KEY_Q},
};
int control_pads[2] = {1, 2};
int control_rumble[2] = {1, 1};

const char *const side_names[2] = {"red", "green"};
const char *const control_names[CONTROL_COUNT] = {"left", "right", "thrust", "reverse", "missile", "phaser"};
const char *const control_labels[CONTROL_COUNT] = {"turn left", "turn right", "thrust",
                                                   "reverse",   "missile",    "phaser"};

bool Hotkey(int code)
{
    // The range test relies on Allegro numbering KEY_F1 to KEY_F6 consecutively.
    return code == KEY_ESC || code == KEY_P || (code >= KEY_F1 && code <= KEY_F6);
}
