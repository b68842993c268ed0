// mapfile.cpp -- the map file reader: one character per tile, 80 to a row,
// line ends ignored, up to 4,800 cells.
#include "arena/mapfile.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "arena/tiles.h"
#include "match/state.h"
#include "shell/resources.h"

namespace {

// What a cell left after the end of text holds: the end-of-file value -1
// taken as a character, minus "0".
constexpr int NO_TILE = -1 - '0';
constexpr int CTRL_Z = 26;

// "a" to "i" and a space are spelled out; every other character counts
// from "0" as a signed byte, so ":" to "B" land on the same walls as "a" to
// "i" and anything above 127 lands below 0.
int tile_code(int ch)
{
    if (ch >= 'a' && ch <= 'i')
        return ch - 'a' + 10;
    if (ch == ' ')
        return 0;
    int signed_byte = ch > 127 ? ch - 256 : ch;
    return signed_byte - '0';
}

// The next character that is not a line end, or EOF.
int next_cell()
{
    int ch;
    do
        ch = getc(MAP);
    while (ch == '\n' || ch == '\r');
    return ch;
}

// The menu reopens whichever streams are closed: the one just read must not
// be left behind in its map slot.
void forget_stream()
{
    for (FILE **slot : {&map00, &map01, &map02, &map03})
        if (*slot == MAP)
            *slot = nullptr;
    MAP = nullptr;
}

} // namespace

void LoadMap()
{
    memset(kehveli, 0, sizeof kehveli);
    // A map file that could not be reopened after the menu: an arena without walls.
    bool ended = MAP == nullptr;
    for (int row = 0; row < MAP_ROWS; row++) {
        for (int col = 0; col < MAP_COLS; col++) {
            int ch = EOF;
            if (!ended) {
                ch = next_cell();
                ended = ch == EOF || ch == CTRL_Z;
            }
            kehveli[row][col] = ended ? NO_TILE : tile_code(ch);
        }
    }
    if (MAP) {
        fclose(MAP);
        forget_stream();
    }
}
