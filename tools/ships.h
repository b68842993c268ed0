// ships.h -- the ship designs, drawn at any size (the ship datafile uses the
// ships' own sizes; the splash pictures show them large).
#pragma once
#include "tools/canvas.h"

enum ShipDesign {
    DESIGN_BIKESHIP,
    DESIGN_BLACK,
    DESIGN_TANK,
    DESIGN_BLUE_UFO,
    DESIGN_CAR,
    DESIGN_GREEN_UFO,
    DESIGN_KILLER,
    DESIGN_POLICE,
    DESIGN_RED_UFO,
    DESIGN_YELLOW,
    DESIGN_OWN, // the player's example ship in OwnShip.bmp
    DESIGN_COUNT
};

// Draws a design nose up into the size x size square at (x, y).
void DrawShip(Canvas &c, ShipDesign d, float x, float y, float size);
