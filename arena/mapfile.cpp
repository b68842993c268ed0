// mapfile.cpp -- the map file reader: one character per tile, 80 to a row,
// line ends ignored, up to 4,800 cells, a byte-order mark at the start
// skipped.
#include "arena/mapfile.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "arena/tiles.h"
#include "base/resources.h"
#include "base/state.h"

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

FILE *text = nullptr;
bool ended = true;
// Bytes of a byte-order mark's start that turned out to be cells: at most
// two, as a stream can take back only one.
int held[2], held_count = 0, held_next = 0;

int next_byte()
{
    int ch = held_next < held_count ? held[held_next++] : getc(text);
    if (ch != EOF)
        map_text_at++;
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

long map_text_at = 0;
bool map_text_bom = false;
bool map_text_ctrl_z = false;

// A text editor may begin a UTF-8 file with the bytes EF BB BF; no arena
// means them as three floor tiles.
void Map_text_start(FILE *stream)
{
    text = stream;
    ended = false;
    map_text_at = 0;
    map_text_bom = map_text_ctrl_z = false;
    held_count = held_next = 0;
    int ch = getc(text);
    for (int mark : {0xEF, 0xBB, 0xBF}) {
        if (ch != mark) {
            if (ch != EOF)
                ungetc(ch, text);
            return;
        }
        if (held_count == 2) {
            held_count = 0;
            map_text_at = 3;
            map_text_bom = true;
            return;
        }
        held[held_count++] = ch;
        ch = getc(text);
    }
}

int Map_text_cell()
{
    if (ended)
        return EOF;
    int ch;
    do
        ch = next_byte();
    while (ch == '\n' || ch == '\r');
    map_text_ctrl_z = ch == CTRL_Z;
    ended = ch == EOF || ch == CTRL_Z;
    return ended ? EOF : ch;
}

void LoadMap()
{
    memset(kehveli, 0, sizeof kehveli);
    // A map file that could not be reopened after the menu: an arena without walls.
    if (MAP)
        Map_text_start(MAP);
    for (int row = 0; row < MAP_ROWS; row++)
        for (int col = 0; col < MAP_COLS; col++) {
            int ch = MAP ? Map_text_cell() : EOF;
            kehveli[row][col] = ch == EOF ? NO_TILE : tile_code(ch);
        }
    if (MAP) {
        fclose(MAP);
        forget_stream();
    }
}
