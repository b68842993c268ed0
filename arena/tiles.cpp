// tiles.cpp -- tile corners, walls and the rendered background.
#include "arena/tiles.h"

#include <cstring>

#include "base/resources.h"
#include "base/state.h"

int kehveli[MAP_ROWS][MAP_COLS];
BITMAP *palik[MAP_ROWS][MAP_COLS];
int Px[MAP_ROWS][MAP_COLS];
int Py[MAP_ROWS][MAP_COLS];
static int Pxedel = 0; // MapStruct's running column
int Pyedel = 0;

// Pyedel carries on from where it stopped, so this runs once per program:
// a second run would put every row below the screen.
void MapStruct()
{
    Pxedel = -TILE;
    for (int row = 0; row < MAP_ROWS; row++) {
        for (int col = 0; col < MAP_COLS; col++) {
            Px[row][col] = Pxedel + TILE;
            Pxedel = Px[row][col];
            Py[row][col] = Pyedel;
        }
        Pxedel = -TILE;
        Pyedel += TILE;
    }
}

void MapProgram()
{
    memset(palikka, 0, sizeof palikka);
    for (int row = 0; row < MAP_ROWS; row++) {
        for (int col = 0; col < MAP_COLS; col++) {
            int code = kehveli[row][col];
            if (code == 0) {
                palik[row][col] = Bmp(textures, TEX_EMPTY);
            } else if (code >= 1 && code <= 18) {
                palikka[row][col] = 1;
                palik[row][col] = Bmp(textures, code - 1);
            }
        }
    }
    clear_to_color(The_map, 0);
    // Row by row, so a picture larger than its tile is covered by later tiles.
    for (int row = 0; row < MAP_ROWS; row++)
        for (int col = 0; col < MAP_COLS; col++)
            if (palikka[row][col] == 1)
                draw_sprite(The_map, palik[row][col], Px[row][col], Py[row][col]);
}
