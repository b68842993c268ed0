// selections.h -- what the players chose before a match: ships, voices,
// names, the arena, and whether they confirmed. Written by the shell's setup
// and options dialogs, read by the match's setup and the overlays.
#pragma once

// Ship and voice list indexes of each side.
extern int red_alus, green_alus, red_voc, green_voc;

// The arena of a two-player or hunter match: 0 Cave, 1 Empty, 2 Nice, 3 Metal.
extern int arena_choice;

// A name holds up to 31 characters; in the library's text encoding (UTF-8)
// one character takes up to 4 bytes.
constexpr int NAME_CHARS = 31;
constexpr int NAME_SIZE = (NAME_CHARS + 1) * 4;
// A "Name: " line of the result screen or the info box with the longest name.
constexpr int NAME_LINE_SIZE = 6 + NAME_SIZE;

extern char The_Red_name[NAME_SIZE];
extern char The_Green_name[NAME_SIZE];

// 1 when the last setup's confirmation was closed with Escape: that match
// ends before its first pass, the way back to the menu.
extern int confirmation_escaped;
