// starts.cpp -- start boxes and the way from Red to Green, judged by the
// game's own wall test and its own steps and edge wrap.
#include "tools/maptool/starts.h"

#include <cstdlib>
#include <cstring>
#include <deque>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "arena/tiles.h"
#include "arena/walls.h"
#include "match/movement.h"
#include "match/starts.h"
#include "match/state.h"
#include "base/resources.h"
#include "tools/maptool/layout.h"
#include "tools/maptool/reasons.h"

namespace {

constexpr int WIDEST = SHIP_SIZE_MAX;
constexpr int AWAY = -100000; // a place no wall reaches

const char *const RED_TWO = "Red's start in a two-player match";
const char *const GREEN_TWO = "Green's start in a two-player match";
const char *const RED_BOT = "Red's start in a bot match";
const char *const BOT = "the bot's start";

// The frame's wall test puts a ship that runs into a wall back where it
// stood before its step: a ship put back from far away has met a wall.
bool stopped(int x, int y, int size)
{
    ufo1 = alus{};
    ufo1.x = x;
    ufo1.y = y;
    ufo1.edel_x = AWAY;
    ufo1.edel_y = AWAY;
    ufo1.leveys = ufo1.korkeus = size;
    ufo2 = alus{}; // a ship of no size meets no wall
    Boot = 0;
    Draw_Map();
    return ufo1.x == AWAY;
}

// The same test with this one wall tile alone in the arena.
bool tile_stops(int row, int col, const Start &s)
{
    static int all[MAP_ROWS][MAP_COLS];
    memcpy(all, palikka, sizeof all);
    memset(palikka, 0, sizeof palikka);
    palikka[row][col] = 1;
    bool hit = stopped(s.x, s.y, s.size);
    memcpy(palikka, all, sizeof all);
    return hit;
}

std::string sizes_text(const std::vector<int> &sizes)
{
    if (sizes.size() == 1)
        return "a " + std::to_string(sizes[0]) + "-pixel ship";
    std::string t;
    for (size_t i = 0; i < sizes.size(); i++) {
        if (i > 0)
            t += i + 1 == sizes.size() ? " and " : ", ";
        t += std::to_string(sizes[i]) + "-";
    }
    return t + "pixel ships";
}

// Each wall tile that stops a start box, with the ship sizes it stops there.
void check_boxes(const char *who)
{
    std::map<int, std::vector<int>> sizes_of; // by tile, in row-major order
    for (const Start &s : Starts()) {
        if (s.who != who || !stopped(s.x, s.y, s.size))
            continue;
        for (int row = 0; row < MAP_ROWS; row++)
            for (int col = 0; col < MAP_COLS; col++)
                if (palikka[row][col] == 1 && std::abs(Px[row][col] - s.x) <= 2 * WIDEST &&
                    std::abs(Py[row][col] - s.y) <= 2 * WIDEST && tile_stops(row, col, s))
                    sizes_of[row * MAP_COLS + col].push_back(s.size);
    }
    for (const auto &[tile, sizes] : sizes_of) {
        int line, column;
        Cell_place(tile / MAP_COLS, tile % MAP_COLS, line, column);
        Reason(line, column, std::string("this wall stops ") + who + " for " + sizes_text(sizes));
    }
}

// --- the way from Red to Green ---------------------------------------------
// Every place a ship can be after the edge wrap, on the even pixels. Moving
// on them by the eight steps of 2 pixels finds exactly the places a ship
// reaches with all sixteen headings: a wall tile's reach changes only where
// x (or y) ends in 1 or 3, so every stretch of places alike holds an even
// one, and no step of the game skips a stretch.
constexpr int X_MIN = -20, X_MAX = 800, Y_MIN = -20, Y_MAX = 600;
constexpr int GRID_W = (X_MAX - X_MIN) / 2 + 1, GRID_H = (Y_MAX - Y_MIN) / 2 + 1;

unsigned char clear_at[GRID_H][GRID_W]; // 1: the widest ship stands there free
unsigned char reached[GRID_H][GRID_W];

unsigned char &cell(unsigned char (&grid)[GRID_H][GRID_W], int x, int y)
{
    return grid[(y - Y_MIN) / 2][(x - X_MIN) / 2];
}

// One step of a ship at speed 2 with the game's own step and wrap.
void step(int heading, int &x, int &y)
{
    S = heading;
    X = x;
    Y = y;
    N = 2;
    Ohjus_suunta();
    Missile_return();
    x = X;
    y = Y;
}

constexpr int EIGHT[] = {ylos, ylaoikea, oikea, alaoikea, alas, alavasen, vasen, ylavasen};

// Where a ship standing at (x, y) can be after its first step: there, or, if
// a wall already stops it there, any free place one step away.
template <typename Visit> void first_places(int x, int y, Visit visit)
{
    if (cell(clear_at, x, y)) {
        visit(x, y);
        return;
    }
    for (int h : EIGHT) {
        int nx = x, ny = y;
        step(h, nx, ny);
        if (cell(clear_at, nx, ny))
            visit(nx, ny);
    }
}

bool red_reaches_green(int rx, int ry, int gx, int gy)
{
    for (int y = Y_MIN; y <= Y_MAX; y += 2)
        for (int x = X_MIN; x <= X_MAX; x += 2)
            cell(clear_at, x, y) = !stopped(x, y, WIDEST);
    memset(reached, 0, sizeof reached);
    std::deque<std::pair<int, int>> todo;
    auto visit = [&](int x, int y) {
        unsigned char &r = cell(reached, x, y);
        if (!r && cell(clear_at, x, y)) {
            r = 1;
            todo.push_back({x, y});
        }
    };
    first_places(rx, ry, visit);
    while (!todo.empty()) {
        auto [x, y] = todo.front();
        todo.pop_front();
        for (int h : EIGHT) {
            int nx = x, ny = y;
            step(h, nx, ny);
            visit(nx, ny);
        }
    }
    bool met = false;
    first_places(gx, gy, [&](int x, int y) { met = met || cell(reached, x, y); });
    return met;
}

void check_way()
{
    int rx = RED_START_RIGHT - WIDEST, ry = RED_START_Y, gx = GREEN_START_X, gy = GREEN_START_BOTTOM - WIDEST;
    if (red_reaches_green(rx, ry, gx, gy))
        return;
    int line, column, green_line, green_column;
    Cell_place(ry / TILE, rx / TILE, line, column);
    Cell_place(gy / TILE, gx / TILE, green_line, green_column);
    Reason(line, column,
           "Red's start does not reach Green's start (line " + std::to_string(green_line) + ", column " +
               std::to_string(green_column) + ") for a " + std::to_string(WIDEST) +
               "-pixel ship, not even across the screen edges");
}

} // namespace

const std::vector<Start> &Starts()
{
    static std::vector<Start> all;
    if (all.empty()) {
        // every size of the ship list, each once, smallest first
        std::set<int> sizes(std::begin(SHIP_SIZES), std::end(SHIP_SIZES));
        sizes.insert(OWN_SHIP_SIZE);
        for (int s : sizes)
            all.push_back({RED_TWO, RED_START_RIGHT - s, RED_START_Y, s, 'R'});
        for (int s : sizes)
            all.push_back({GREEN_TWO, GREEN_START_X, GREEN_START_BOTTOM - s, s, 'G'});
        for (int s : sizes)
            all.push_back({RED_BOT, BOT_RED_X, BOT_RED_Y, s, 'r'});
        all.push_back({BOT, BOT_GREEN_X, BOT_GREEN_Y, SHIP_SIZES[SHIP_BLUE_UFO], 'b'});
    }
    return all;
}

void Check_starts()
{
    for (const char *who : {RED_TWO, GREEN_TWO, RED_BOT, BOT})
        check_boxes(who);
    check_way();
}
