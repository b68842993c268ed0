// ships.h -- drawing both ships rotated to their headings.
#pragma once

#include <allegro.h>

// First stage of Draw_everything: both ships' draw angles from their headings,
// then Red, then Green drawn into buf at those angles.
void Turn_ships();
void Draw_ships();

// rotate_sprite into buf, as the library's header writes it but with its
// shifts made products: shifting a negative number is undefined in C++17,
// and heading up's angle is -1 and a mover over the left or top edge has x
// or y below 0. Used for ships and missiles.
void Draw_rotated(BITMAP *sprite, int x, int y, int angle);
