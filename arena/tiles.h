// tiles.h -- the 80 x 60 tile grid: codes, walls, tile pictures, tile corners,
// and the rendering of the arena background into The_map.
#pragma once
#include <allegro.h>

#include "base/state.h" // the grid's size, and palikka

extern int kehveli[MAP_ROWS][MAP_COLS]; // tile codes of the current map
// palikka, 1 = wall, is the rules' copy of the walls, in the match state.
extern BITMAP *palik[MAP_ROWS][MAP_COLS]; // each tile's picture, from Textures.dat
extern int Px[MAP_ROWS][MAP_COLS];        // pixel x of each tile's corner
extern int Py[MAP_ROWS][MAP_COLS];        // pixel y of each tile's corner
extern int Pyedel;                        // MapStruct's running row

void MapStruct();  // fills Px, Py; once, at start-up
void MapProgram(); // walls and background from kehveli; once per match
