// layout.cpp -- the map file's own lines against the game reader's walk
// through it, which skips every line end and so lets one wrong line shift
// the rest.
#include "tools/maptool/layout.h"

#include <cstdio>
#include <string>
#include <vector>

#include "arena/mapfile.h"
#include "arena/tiles.h"
#include "tools/maptool/reasons.h"

namespace {

constexpr int LF = '\n', CR = '\r';
constexpr int CELLS = MAP_ROWS * MAP_COLS;

std::vector<unsigned char> text;

// The game reader's walk through the file: the byte of each cell. The walk
// goes on past the 4,800 cells the game reads, and past a Ctrl-Z that ends
// the game's reading early, to the end of what the maker drew.
std::vector<long> cell_at;
int cells_read = 0;  // the cells the game reads
long ctrl_z_at = -1; // a Ctrl-Z that ended the game's reading early
bool bom = false;

// Lines as the maker's editor shows them: split at LF, or at CR in a file
// without LF; the byte-order mark takes no column.
bool has_line_ends = false;
std::vector<int> line_of, column_of; // of each byte

void walk()
{
    FILE *f = fopen(map_path.c_str(), "r");
    if (!f)
        return;
    long base = 0;
    for (bool first = true;; first = false) {
        Map_text_start(f);
        if (first)
            bom = map_text_bom;
        for (int ch; (ch = Map_text_cell()) != EOF;) {
            cell_at.push_back(base + map_text_at - 1);
            if (first && cells_read < CELLS)
                cells_read++;
        }
        // A Ctrl-Z after the last cell is the old end-of-file mark and ends
        // the text; an early one is a fault of its own, and the lines after
        // it are still the maker's drawing.
        if (!map_text_ctrl_z || !first || cells_read == CELLS)
            break;
        ctrl_z_at = base + map_text_at - 1;
        base += map_text_at;
    }
    fclose(f);
    // Only what the walk reached counts as the drawing.
    size_t end = cell_at.empty() ? 0 : size_t(cell_at.back()) + 1;
    for (size_t i = bom ? 3 : 0; i < end; i++)
        has_line_ends = has_line_ends || text[i] == LF || text[i] == CR;
    bool lf = false;
    for (unsigned char ch : text)
        lf = lf || ch == LF;
    int line = 1, column = 0;
    for (size_t i = 0; i < text.size(); i++) {
        bool breaks = lf ? text[i] == LF : text[i] == CR;
        if (!(bom && i < 3))
            column++;
        line_of.push_back(line);
        column_of.push_back(column);
        if (breaks) {
            line++;
            column = 0;
        }
    }
}

int line_at(long at)
{
    return at < long(line_of.size()) ? line_of[at] : (line_of.empty() ? 1 : line_of.back());
}
int column_at(long at)
{
    return at < long(column_of.size()) ? column_of[at] : 1;
}

std::string describe(int ch)
{
    char s[48];
    if (ch == '\t')
        snprintf(s, sizeof s, "a tab");
    else if (ch < 32 || ch == 127)
        snprintf(s, sizeof s, "control character 0x%02X", ch);
    else if (ch > 127)
        snprintf(s, sizeof s, "byte 0x%02X", ch);
    else
        snprintf(s, sizeof s, "\"%c\"", ch);
    return s;
}

// Cells of each line, up to its last line that holds one; an early Ctrl-Z
// stands in its line as a character.
std::vector<int> line_cells()
{
    std::vector<int> lines;
    auto count = [&](long at) {
        int line = line_at(at);
        if (int(lines.size()) < line)
            lines.resize(line, 0);
        lines[line - 1]++;
    };
    for (long at : cell_at)
        count(at);
    if (ctrl_z_at >= 0)
        count(ctrl_z_at);
    return lines;
}

// A map with no line ends reads as well as one of 60 lines: only a map
// drawn in lines can have a wrong one. Tiles are lacking, or left unread,
// only as the game's reader finds them.
void check_lines()
{
    std::vector<int> lines = line_cells();
    int n = static_cast<int>(lines.size());
    if (has_line_ends)
        for (int i = 0; i < n && i < MAP_ROWS; i++) {
            int cells = lines[i];
            if (cells > MAP_COLS)
                Reason(i + 1, MAP_COLS + 1,
                       "line has " + Count(cells, "character") + ", not 80: every tile after it lands " +
                           Count(cells - MAP_COLS, "place") + " later");
            else if (cells < MAP_COLS)
                Reason(i + 1, cells + 1,
                       "line has " + Count(cells, "character") + ", not 80: every tile after it lands " +
                           Count(MAP_COLS - cells, "place") + " earlier");
        }
    int drawn = int(cell_at.size());
    // In a map of 60 lines or more, the short lines are what it lacks.
    if (cells_read < CELLS && ctrl_z_at < 0) {
        if ((has_line_ends || n == 0) && n < MAP_ROWS) {
            Reason(n + 1, 1, "the map has " + Count(n, "line") + ", not 60: the tiles it lacks are floor");
        } else if (!has_line_ends) {
            long at = cell_at.back();
            Reason(line_at(at), column_at(at) + 1,
                   "the map ends after " + std::to_string(cells_read) +
                       " of its 4800 tiles: the tiles it lacks are floor");
        }
    } else if (drawn > CELLS && ctrl_z_at < 0) {
        if (has_line_ends && n > MAP_ROWS)
            Reason(MAP_ROWS + 1, 1,
                   "the map has " + std::to_string(n) +
                       " lines, not 60: the game reads no more than 4800 tiles");
        else if (!has_line_ends)
            Reason(line_at(cell_at[CELLS]), column_at(cell_at[CELLS]),
                   "the game reads no more than 4800 tiles: this one and every later one are not read");
    }
}

void check_end()
{
    if (ctrl_z_at >= 0)
        Reason(line_at(ctrl_z_at), column_at(ctrl_z_at),
               "a Ctrl-Z ends the map here, after " + std::to_string(cells_read) +
                   " of its 4800 tiles: every later tile is floor");
}

void check_bom()
{
    if (bom)
        Note(1, 1, "the file starts with a UTF-8 byte-order mark, which the game skips");
}

bool wall_code(int code)
{
    return code >= 1 && code <= 18;
}

// The bytes of a UTF-8 letter that begins at cell k, when they are the
// cells after it on the same line; 1 for any other byte.
int letter_bytes(int k)
{
    int lead = text[cell_at[k]];
    int n = lead >= 0xC2 && lead <= 0xDF   ? 2
            : lead >= 0xE0 && lead <= 0xEF ? 3
            : lead >= 0xF0 && lead <= 0xF4 ? 4
                                           : 1;
    for (int i = 1; i < n; i++)
        if (k + i >= cells_read || cell_at[k + i] != cell_at[k] + i || (text[cell_at[k + i]] & 0xC0) != 0x80)
            return 1;
    return n;
}

// Only a space and "0" are meant as floor; anything else the reader turns
// into floor was most likely meant as a wall.
void check_floor_look()
{
    int line = 0, first = -1, first_bytes = 1, more = 0;
    auto report = [&] {
        if (first < 0)
            return;
        std::string what;
        if (first_bytes > 1)
            what = "\"" +
                   std::string(text.begin() + cell_at[first], text.begin() + cell_at[first] + first_bytes) +
                   "\" is one letter of " + std::to_string(first_bytes) +
                   " bytes, and the game reads each byte as a tile of floor";
        else
            what = describe(text[cell_at[first]]) +
                   " is read as floor, not as a wall (walls are 1-9, a-i and : ; < = > ? @ A B)";
        if (more > 0)
            what += "; " + Count(more, "more such character") + " on this line";
        Reason(line_at(cell_at[first]), column_at(cell_at[first]), what);
    };
    for (int k = 0; k < cells_read; k++) {
        int ch = text[cell_at[k]];
        if (ch == ' ' || ch == '0' || wall_code(kehveli[k / MAP_COLS][k % MAP_COLS]))
            continue;
        int bytes = letter_bytes(k);
        if (line_at(cell_at[k]) != line) {
            report();
            line = line_at(cell_at[k]);
            first = k;
            first_bytes = bytes;
            more = 0;
        } else {
            more++;
        }
        k += bytes - 1;
    }
    report();
}

} // namespace

bool Read_map_text()
{
    FILE *f = fopen(map_path.c_str(), "rb");
    if (!f)
        return false;
    int ch;
    while ((ch = getc(f)) != EOF)
        text.push_back(static_cast<unsigned char>(ch));
    bool ok = !ferror(f);
    fclose(f);
    if (ok)
        walk();
    return ok;
}

void Check_layout()
{
    check_bom();
    check_lines();
    check_end();
    check_floor_look();
}

void Cell_place(int row, int col, int &line, int &column)
{
    int k = row * MAP_COLS + col;
    if (k < cells_read) {
        line = line_at(cell_at[k]);
        column = column_at(cell_at[k]);
    } else {
        line = row + 1;
        column = col + 1;
    }
}
