// filecheck.h -- a look over each file of the game before the library reads
// it. The library believes every size and count it finds in a file, so a
// datafile cut short crashes it; a file that fails here is never handed to
// it and counts as missing.
#pragma once
#include <allegro.h>

// A datafile the library can read whole, with the right kind of object at
// each position the game uses. One letter of the layout for each position
// from 0 on: 'B' an 8-bit bitmap, 'P' a 256-colour palette, 'S' a sample,
// '-' an object of any kind. The file may hold more objects. Plain ("slh.")
// and wholly compressed ("slh!") datafiles are read, their objects stored
// as they are or compressed one by one.
bool Sys_Datafile_ok(const char *name, const char *layout);

// The datafile loaded when it passes Datafile_ok, else nullptr. Objects of
// the kinds the game never uses (fonts, sprites, MIDI, FLI, patches) are
// kept as their bytes, whatever those bytes are.
DATAFILE *Sys_Datafile_load(const char *name, const char *layout);
