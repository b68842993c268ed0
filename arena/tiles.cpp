// tiles.cpp -- tile corners, walls and the rendered background.
#include "arena/tiles.h"

int kehveli[MAP_ROWS][MAP_COLS];
int palikka[MAP_ROWS][MAP_COLS];
BITMAP *palik[MAP_ROWS][MAP_COLS];
int Px[MAP_ROWS][MAP_COLS];
int Py[MAP_ROWS][MAP_COLS];
int Pxedel = 0, Pyedel = 0;

void MapStruct() {}
void MapProgram() {}
