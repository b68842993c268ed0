// mapfile.cpp -- the map file reader.
#include "arena/mapfile.h"

void LoadMap() {}
