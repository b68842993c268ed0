// ships.cpp -- both ships drawn rotated to their headings.
#include "match/ships.h"

#include <allegro.h>

#include "match/state.h"
#include "base/resources.h"

namespace {

// A ship is given its picture by the first match's setup; before that there
// is nothing to draw.
void draw(const alus &ufo)
{
    if (ufo.kuva)
        Draw_rotated(ufo.kuva, ufo.x, ufo.y, ufo.angle);
}

} // namespace

void Draw_rotated(BITMAP *sprite, int x, int y, int angle)
{
    buf->vtable->pivot_scaled_sprite_flip(buf, sprite, x * 0x10000 + (sprite->w * 0x10000) / 2,
                                          y * 0x10000 + (sprite->h * 0x10000) / 2, sprite->w * 0x8000,
                                          sprite->h * 0x8000, angle * 0x10000, 0x10000, FALSE);
}

// Heading c is drawn at 16c - 1 of the library's 256 units: heading up
// leans one unit anticlockwise, as it always has.
void Turn_ships()
{
    ufo1.angle = ufo1.suunta * 16 - 1;
    ufo2.angle = ufo2.suunta * 16 - 1;
}

void Draw_ships()
{
    draw(ufo1);
    draw(ufo2);
}
