// walls.h -- shots and ships against wall tiles.
#pragma once

void Draw_Map();     // shots, then ships against walls; called by the frame loop
void MapAndBullet(); // shots against walls; called by Draw_Map

// The same two tests visiting every one of the 4,800 tiles in turn. Draw_Map
// and MapAndBullet look only at the tiles near each shot and ship, and give
// the same removals, sounds, restores and random draws in the same order.
void Draw_Map_plain();
void MapAndBullet_plain();

// 1: Draw_Map runs the plain search (tests compare the two in whole matches).
extern int walls_plain;

// The tiles the quick search and the hunter look at, by the same tests as the
// plain search, worked out along each axis. Tile numbers may lie outside the
// grid; a tile outside is never a wall.
bool Wall_at(int row, int col);
// A shot at v ends on the tiles whose corner lies within 9 pixels: first..last.
int Shot_first_tile(int v);
int Shot_last_tile(int v);
// A ship of size `size` at v is stopped by the tiles first..last.
int Ship_first_tile(int v, int size);
int Ship_last_tile(int v, int size);
// A shot at (x, y) would end on a wall; a ship of w x h at (x, y) would be put back.
bool Shot_walled(int x, int y);
bool Ship_walled(int x, int y, int w, int h);
