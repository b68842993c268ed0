// ships.cpp -- both ships drawn rotated to their headings.
#include "match/ships.h"

#include <allegro.h>

#include "match/state.h"
#include "shell/resources.h"

namespace {

// A ship is given its picture by the first match's setup; before that there
// is nothing to draw.
void draw(const alus &ufo)
{
    if (ufo.kuva)
        rotate_sprite(buf, ufo.kuva, ufo.x, ufo.y, itofix(ufo.angle));
}

} // namespace

// Heading c is drawn at 16c - 1 of the library's 256 units: heading up
// leans one unit anticlockwise, as it always has.
void Draw_ships()
{
    ufo1.angle = ufo1.suunta * 16 - 1;
    ufo2.angle = ufo2.suunta * 16 - 1;
    draw(ufo1);
    draw(ufo2);
}
