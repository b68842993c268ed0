// layout.h -- the map file as its maker wrote it: where the character of each
// cell stands in the file, and the faults of its lines that make the arena
// differ from what the text shows.
#pragma once

bool Read_map_text(); // reads map_path; false when it cannot be read
void Check_layout();  // line lengths and count, an early Ctrl-Z, characters read as floor; after LoadMap

// The line and column (from 1) of a cell's character in the file. A cell the
// reader never reached gets the place it has in a well-formed file.
void Cell_place(int row, int col, int &line, int &column);
