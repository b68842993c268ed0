// ships.cpp -- both ships drawn rotated to their headings.
#include "match/ships.h"

void Draw_ships() {}
