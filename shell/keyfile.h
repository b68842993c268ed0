// keyfile.h -- writing the players' keys into the settings file.
#pragma once

#include <string>

#include "match/controls.h"

// Sets left, right, thrust, reverse, missile and phaser of [red] and [green]
// in the settings file at path to these keys, by the library's names. Every
// other line stays as it was; a missing line or section is added, never a
// second one. Only a regular file or a new one is written: a symbolic link
// is followed and its target replaced. The new file is written beside the
// old one and renamed over it; one left there by a save that was killed goes.
// False, with the reason in why, when it cannot be written (a folder, a FIFO,
// a device...); the old file is then untouched.
bool Save_keys(const char *path, const int keys[2][CONTROL_COUNT], std::string &why);
