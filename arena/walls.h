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
