// control_settings.cpp -- the ship controls' keys, pads and rumble from the
// settings, with a warning for each one refused or shared.
#include "shell/control_settings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "base/controls.h"
#include "shell/settings.h"
#include "sys/keynames.h"

namespace {

// The settings file's line of a control, and what became of it.
void warn(int side, int control, const char *value, const char *what)
{
    fprintf(stderr, "vennaroikka: %s: [%s] %s = %s: %s\n", settings_file, side_names[side],
            control_names[control], value, what);
}

} // namespace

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
            snprintf(why, sizeof why, "the same key as [%s] %s; both keep it", side_names[sb],
                     control_names[cb]);
            warn(sa, ca, Sys_Key_name(control_keys[sa][ca]), why);
        }
}
