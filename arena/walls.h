// walls.h -- shots and ships against wall tiles.
#pragma once

void Draw_Map();     // shots, then ships against walls; called by the frame loop
void MapAndBullet(); // shots against walls; called by Draw_Map
