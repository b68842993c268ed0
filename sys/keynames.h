// keynames.h -- the names of the keys: the library's own (its KEY_ constants
// without the prefix), the X11 names older settings files hold, the keys'
// places on the board, and the names the game shows.
#pragma once

// The key code of a name in either form, in any case; 0 for no such key.
int Sys_Key_code(const char *name);
// The library's name of a key code ("LEFT", "RCONTROL"); null for a code
// that has none.
const char *Sys_Key_name(int code);
// The name the game shows ("LeftArrow", "Enter", "L"); a key that types
// another character on the player's layout than on the designed one shows
// that character ("Ö"); "?" for a code that has none.
const char *Sys_Key_shown(int code);
// The key code of a key by where it sits on the board (an SDL scancode);
// 0 for a key the game has no code for.
int Sys_Key_of_scancode(int scancode);
