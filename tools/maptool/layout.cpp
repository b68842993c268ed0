// layout.cpp -- the map file's own lines against the reader's walk through
// it, which skips every line end and so lets one wrong line shift the rest.
#include "tools/maptool/layout.h"

#include <cstdio>
#include <string>
#include <vector>

#include "arena/tiles.h"
#include "tools/maptool/reasons.h"

namespace {

constexpr int LF = '\n', CR = '\r', CTRL_Z = 26;
constexpr int CELLS = MAP_ROWS * MAP_COLS;

std::vector<unsigned char> text;

// The reader's walk: the character of each cell and where it stands.
int cell_char[CELLS], cell_line[CELLS], cell_column[CELLS];
int cells_read = 0;
bool early_end = false; // a Ctrl-Z stopped the reader before its last cell
int end_line = 0, end_column = 0;
size_t shape_end = 0;   // the text whose lines are checked

void walk()
{
    int line = 1, column = 0;
    for (size_t i = 0; i < text.size(); i++) {
        int ch = text[i];
        if (ch == LF) {
            line++;
            column = 0;
            continue;
        }
        column++;
        if (ch == CR)
            continue;
        if (cells_read == CELLS)
            break;
        if (ch == CTRL_Z) {
            early_end = true;
            end_line = line;
            end_column = column;
            break;
        }
        cell_char[cells_read] = ch;
        cell_line[cells_read] = line;
        cell_column[cells_read] = column;
        cells_read++;
    }
    // A Ctrl-Z after the last cell is the old end-of-file mark and ends the
    // text; an early one is a fault of its own, and the lines after it are
    // still the maker's drawing.
    shape_end = text.size();
    if (!early_end)
        for (size_t i = 0; i < text.size(); i++)
            if (text[i] == CTRL_Z) {
                shape_end = i;
                break;
            }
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

// Cells of each line of the text (a CR takes no cell); blank lines at the
// very end hold nothing and count for nothing.
std::vector<int> line_cells()
{
    std::vector<int> lines;
    int cells = 0;
    bool open = false;
    for (size_t i = 0; i < shape_end; i++) {
        if (text[i] == LF) {
            lines.push_back(cells);
            cells = 0;
            open = false;
            continue;
        }
        open = true;
        if (text[i] != CR)
            cells++;
    }
    if (open)
        lines.push_back(cells);
    while (!lines.empty() && lines.back() == 0)
        lines.pop_back();
    return lines;
}

void check_lines()
{
    std::vector<int> lines = line_cells();
    int n = static_cast<int>(lines.size());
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
    if (n < MAP_ROWS)
        Reason(n + 1, 1, "the map has " + Count(n, "line") + ", not 60: the tiles it lacks are floor");
    else if (n > MAP_ROWS)
        Reason(MAP_ROWS + 1, 1,
               "the map has " + std::to_string(n) + " lines, not 60: the game reads no more than 4800 tiles");
}

void check_end()
{
    if (early_end)
        Reason(end_line, end_column,
               "a Ctrl-Z ends the map here, after " + std::to_string(cells_read) +
                   " of its 4800 tiles: every later tile is floor");
}

bool wall_code(int code) { return code >= 1 && code <= 18; }

// Only a space and "0" are meant as floor; anything else the reader turns
// into floor was most likely meant as a wall.
void check_floor_look()
{
    int line = 0, first = -1, more = 0;
    auto report = [&] {
        if (first < 0)
            return;
        std::string what = describe(cell_char[first]) +
                           " is read as floor, not as a wall (walls are 1-9, a-i and : ; < = > ? @ A B)";
        if (more > 0)
            what += "; " + Count(more, "more such character") + " on this line";
        Reason(cell_line[first], cell_column[first], what);
    };
    for (int k = 0; k < cells_read; k++) {
        int ch = cell_char[k];
        if (ch == ' ' || ch == '0' || wall_code(kehveli[k / MAP_COLS][k % MAP_COLS]))
            continue;
        if (cell_line[k] != line) {
            report();
            line = cell_line[k];
            first = k;
            more = 0;
        } else {
            more++;
        }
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
    check_lines();
    check_end();
    check_floor_look();
}

void Cell_place(int row, int col, int &line, int &column)
{
    int k = row * MAP_COLS + col;
    if (k < cells_read) {
        line = cell_line[k];
        column = cell_column[k];
    } else {
        line = row + 1;
        column = col + 1;
    }
}
