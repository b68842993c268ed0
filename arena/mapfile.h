// mapfile.h -- reading a map file into kehveli.
#pragma once

#include <cstdio>

void LoadMap(); // reads MAP into kehveli and closes it; once per match

// The reader's walk through a map stream, which LoadMap and the map tool
// share. Map_text_start at the start of the stream skips a UTF-8
// byte-order mark there; then each Map_text_cell gives the next character
// that is not a line end, or EOF once the text has ended (at the file's end
// or a Ctrl-Z), and EOF from then on.
void Map_text_start(FILE *stream);
int Map_text_cell();
extern long map_text_at;     // bytes of the stream walked so far: a cell's byte is at map_text_at - 1
extern bool map_text_bom;    // the stream began with a byte-order mark
extern bool map_text_ctrl_z; // a Ctrl-Z ended the text
