// ships.cpp -- both ships drawn rotated to their headings.
#include "match/ships.h"

#include <allegro.h>

#include "match/state.h"
#include "shell/resources.h"

// Heading c is drawn at 16c - 1 of the library's 256 units: heading up
// leans one unit anticlockwise, as it always has.
void Draw_ships()
{
    ufo1.angle = ufo1.suunta * 16 - 1;
    ufo2.angle = ufo2.suunta * 16 - 1;
    rotate_sprite(buf, ufo1.kuva, ufo1.x, ufo1.y, itofix(ufo1.angle));
    rotate_sprite(buf, ufo2.kuva, ufo2.x, ufo2.y, itofix(ufo2.angle));
}
