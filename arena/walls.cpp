// walls.cpp -- shots and ships against walls.
#include "arena/walls.h"

void Draw_Map() {}
void MapAndBullet() {}
