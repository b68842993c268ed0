// ships.h -- drawing both ships rotated to their headings.
#pragma once

// First stage of Draw_everything: Red, then Green, into buf.
void Draw_ships();
