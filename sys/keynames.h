// keynames.h -- the names of the keys: the library's own (its KEY_ constants
// without the prefix), the X11 names it reports under X, and the names the
// game shows.
#pragma once

// The key code of a name in either form, in any case; 0 for no such key.
int Sys_Key_code(const char *name);
// The library's name of a key code ("LEFT", "RCONTROL"); null for a code
// that has none.
const char *Sys_Key_name(int code);
// The name the game shows ("LeftArrow", "Enter", "L"); "?" for a code that has none.
const char *Sys_Key_shown(int code);
