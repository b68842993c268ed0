// overlay_text.h -- where the match overlays can put text over an arena: one
// rectangle per overlay line (8 x 8 font, the longest the line can get) with
// the text colours it can be drawn in. The arenas keep these places legible.
#pragma once

constexpr int TEXT_RED = 1, TEXT_GREEN = 2, TEXT_WHITE = 4; // colours 192, 92, 255
constexpr int TEXT_COLOUR_INDEX[3] = {192, 92, 255};

struct OverlayText {
    int x, y, chars, colours;
};

// Widest values: names of 31 characters, three-digit pain, a charge count
// (frames since the last missile, never reset) as long as an int gets,
// capacity 7, two-digit wins, a three-digit minute.
constexpr OverlayText OVERLAY_TEXT[] = {
    // info box: Green at the left, Red at x 650 (cut by the screen edge)
    {0, 0, 37, TEXT_GREEN},
    {0, 8, 9, TEXT_GREEN},
    {0, 16, 20, TEXT_GREEN},
    {0, 24, 12, TEXT_GREEN},
    {0, 32, 8, TEXT_GREEN},
    {650, 0, 19, TEXT_RED},
    {650, 8, 9, TEXT_RED},
    {650, 16, 20, TEXT_RED},
    {650, 24, 13, TEXT_RED},
    {650, 32, 8, TEXT_RED},
    // clock
    {280, 0, 9, TEXT_GREEN},
    {340, 0, 3, TEXT_GREEN},
    {360, 0, 3, TEXT_GREEN},
    // status lines: the leader in the leader's colour, then collision and bot
    {0, 60, 14, TEXT_RED | TEXT_GREEN | TEXT_WHITE},
    {0, 68, 13, TEXT_WHITE},
    {0, 76, 8, TEXT_WHITE},
    // F1 help
    {0, 130, 10, TEXT_RED},
    {0, 138, 12, TEXT_RED},
    {0, 146, 16, TEXT_RED},
    {0, 154, 18, TEXT_RED},
    {0, 162, 10, TEXT_RED},
    {0, 170, 15, TEXT_RED},
    {0, 180, 12, TEXT_GREEN},
    {0, 188, 6, TEXT_GREEN},
    {0, 196, 8, TEXT_GREEN},
    {0, 204, 9, TEXT_GREEN},
    {0, 212, 10, TEXT_GREEN},
    {0, 220, 13, TEXT_GREEN},
};
