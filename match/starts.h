// starts.h -- where a match puts the ships. The arena generator keeps these
// places free of walls and the map tool checks a player's map against them.
#pragma once

// Two players: Red top right, its box ending at x = 770; Green bottom left,
// its box ending at y = 570. Where each starts depends on its ship's size.
constexpr int RED_START_RIGHT = 770, RED_START_Y = 30;
constexpr int GREEN_START_X = 30, GREEN_START_BOTTOM = 570;

// A bot match: the same places whatever the ships.
constexpr int BOT_RED_X = 740, BOT_RED_Y = 70;
constexpr int BOT_GREEN_X = 50, BOT_GREEN_Y = 500;
