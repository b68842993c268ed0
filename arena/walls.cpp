// walls.cpp -- shots and ships against walls.
#include "arena/walls.h"

#include <allegro.h>
#include <algorithm>
#include <cstdlib>

#include "arena/tiles.h"
#include "base/output.h"
#include "base/resources.h"
#include "base/state.h"

int walls_plain = 0;

namespace {

bool wall(int row, int col)
{
    return palikka[row][col] == 1;
}

// A shot ends in the tile's own 10 x 10 pixels widened by 9 to the left and
// upwards (and, by the same test, 9 to the right and downwards).
template <typename Slot> bool shot_in_tile(const Slot &shot, int row, int col)
{
    return shot.viuh == 1 && std::abs(shot.y - Py[row][col]) <= 9 && std::abs(shot.x - Px[row][col]) <= 9;
}

template <typename Slot> void shot_ends(Slot *group, int i, const alus &owner)
{
    Match_sample(Smp(sound01, SND_SHOT_END), 500, owner.pan, owner.pitch);
    group[i].viuh = 0;
    Lower_count(group[0].ammuttu);
}

template <typename Slot> void shot_against_tile(Slot *group, int i, const alus &owner, int row, int col)
{
    if (shot_in_tile(group[i], row, col))
        shot_ends(group, i, owner);
}

// Integer halves make the reach above and to the left of the ship grow with
// its size: a 24-pixel ship is stopped only by tiles it overlaps, a 30-pixel
// one also by a tile up to 2 pixels away.
bool ship_in_tile(const alus &ufo, int row, int col)
{
    int W = ufo.leveys, H = ufo.korkeus;
    int dx = Px[row][col] - ufo.x, dy = Py[row][col] - ufo.y;
    return std::abs(dy) < H && std::abs(dy + H) > H / 2 + 2 && std::abs(dx) < W &&
           std::abs(dx + W) > W / 2 + 2;
}

// The designed bot turns to a random one of the first seven headings each
// time a wall puts it back; the hunter is stopped like a player.
void ship_blocked(alus &ufo)
{
    if (&ufo == &ufo2 && Designed_bot())
        ufo2.suunta = rand() % 7;
    ufo.x = ufo.edel_x;
    ufo.y = ufo.edel_y;
}

void ship_against_tile(alus &ufo, int row, int col)
{
    if (ship_in_tile(ufo, row, col))
        ship_blocked(ufo);
}

// --- the quick search -------------------------------------------------------
// Tile (row, col) has its corner at (10 col, 10 row), as MapStruct lays it, so
// the tests above come down to a range of tiles along each axis.

int tile_floor(int v)
{
    return v >= 0 ? v / TILE : -((-v + TILE - 1) / TILE);
}

bool any_wall = false;

void note_walls()
{
    any_wall = false;
    for (int r = 0; r < MAP_ROWS && !any_wall; r++)
        for (int c = 0; c < MAP_COLS && !any_wall; c++)
            any_wall = wall(r, c);
}

// A shot's first wall tile in row-major order, as a tile number; -1 for none.
template <typename Slot> int first_wall_of_shot(const Slot &shot)
{
    if (shot.viuh != 1)
        return -1;
    for (int r = Shot_first_tile(shot.y); r <= Shot_last_tile(shot.y); r++)
        for (int c = Shot_first_tile(shot.x); c <= Shot_last_tile(shot.x); c++)
            if (Wall_at(r, c))
                return r * MAP_COLS + c;
    return -1;
}

// One shot to remove: its first wall tile, then where the plain search
// meets it within that tile, then what to remove.
struct Ending {
    int tile, order;
    missile *m_group;
    phasers *p_group;
    int slot;
    const alus *owner;
};

// Inside a tile the plain search takes missile slot k of Red, then of Green,
// for k upwards, and then the phaser slots the same way.
int order_of_missile(int k, int side)
{
    return 2 * k + side;
}
int order_of_phaser(int k, int side)
{
    return 2 * MISSILE_SLOTS + 2 * k + side;
}

// Every shot that can be in flight, at most 2 x 8 missiles and 2 x 14 phasers.
Ending endings[2 * MISSILE_SLOTS + 2 * PHASERS_IN_USE];

// The first wall tile in row-major order that stops a ship of w x h at
// (x, y), as a tile number, after tile `after`; -1 for none.
int ship_wall_after(int x, int y, int w, int h, int after)
{
    for (int r = Ship_first_tile(y, h); r <= Ship_last_tile(y, h); r++)
        for (int c = Ship_first_tile(x, w); c <= Ship_last_tile(x, w); c++)
            if (r * MAP_COLS + c > after && Wall_at(r, c))
                return r * MAP_COLS + c;
    return -1;
}

void quick_ship(alus &ufo)
{
    int W = ufo.leveys, H = ufo.korkeus;
    if (W <= 0 || H <= 0)
        return; // |d| < size never holds
    // The first tile that stops the ship at its position, and after it the
    // later ones that stop it where it has been put back.
    int t = ship_wall_after(ufo.x, ufo.y, W, H, -1);
    while (t >= 0) {
        ship_blocked(ufo);
        t = ship_wall_after(ufo.x, ufo.y, W, H, t);
    }
}

} // namespace

bool Wall_at(int row, int col)
{
    return row >= 0 && row < MAP_ROWS && col >= 0 && col < MAP_COLS && wall(row, col);
}

// |v - corner| <= 9 for the corners 10t: t from v / 10 (rounded down) to (v + 9) / 10.
int Shot_first_tile(int v)
{
    return tile_floor(v);
}
int Shot_last_tile(int v)
{
    return tile_floor(v + 9);
}

// |d| < size and |d + size| > size / 2 + 2 for d = 10t - v: since d + size is
// then above 0, d lies in (size / 2 + 2 - size, size).
int Ship_first_tile(int v, int size)
{
    return tile_floor(v + size / 2 + 2 - size) + 1;
}
int Ship_last_tile(int v, int size)
{
    return tile_floor(v + size - 1);
}

bool Shot_walled(int x, int y)
{
    for (int r = Shot_first_tile(y); r <= Shot_last_tile(y); r++)
        for (int c = Shot_first_tile(x); c <= Shot_last_tile(x); c++)
            if (Wall_at(r, c))
                return true;
    return false;
}

bool Ship_walled(int x, int y, int w, int h)
{
    return ship_wall_after(x, y, w, h, -1) >= 0;
}

void MapAndBullet_plain()
{
    for (int r = 0; r < MAP_ROWS; r++) {
        for (int c = 0; c < MAP_COLS; c++) {
            if (!wall(r, c))
                continue;
            for (Kalle = 0; Kalle < Missiles1 || Kalle < Missiles2; Kalle++) {
                if (Kalle < Missiles1)
                    shot_against_tile(kaveri1, Kalle, ufo1, r, c);
                if (Kalle < Missiles2)
                    shot_against_tile(kaveri2, Kalle, ufo2, r, c);
            }
            for (Kalle = 0; Kalle < PHASERS_IN_USE; Kalle++) {
                shot_against_tile(laser1, Kalle, ufo1, r, c);
                shot_against_tile(laser2, Kalle, ufo2, r, c);
            }
        }
    }
}

void Draw_Map_plain()
{
    MapAndBullet_plain();
    for (int r = 0; r < MAP_ROWS; r++) {
        for (int c = 0; c < MAP_COLS; c++) {
            if (!wall(r, c))
                continue;
            ship_against_tile(ufo1, r, c);
            ship_against_tile(ufo2, r, c);
        }
    }
}

void MapAndBullet()
{
    int n = 0;
    for (int side = 0; side < 2; side++) {
        missile *mg = side == 0 ? kaveri1 : kaveri2;
        phasers *pg = side == 0 ? laser1 : laser2;
        const alus *owner = side == 0 ? &ufo1 : &ufo2;
        int capacity = side == 0 ? Missiles1 : Missiles2;
        for (int k = 0; k < capacity; k++) {
            int t = first_wall_of_shot(mg[k]);
            if (t >= 0)
                endings[n++] = {t, order_of_missile(k, side), mg, nullptr, k, owner};
        }
        for (int k = 0; k < PHASERS_IN_USE; k++) {
            int t = first_wall_of_shot(pg[k]);
            if (t >= 0)
                endings[n++] = {t, order_of_phaser(k, side), nullptr, pg, k, owner};
        }
    }
    std::sort(endings, endings + n, [](const Ending &a, const Ending &b) {
        return a.tile != b.tile ? a.tile < b.tile : a.order < b.order;
    });
    for (int i = 0; i < n; i++) {
        const Ending &e = endings[i];
        if (e.m_group)
            shot_ends(e.m_group, e.slot, *e.owner);
        else
            shot_ends(e.p_group, e.slot, *e.owner);
    }
    // The plain search leaves its slot loop index at the end of the phasers
    // whenever there is a wall at all.
    note_walls();
    if (any_wall)
        Kalle = PHASERS_IN_USE;
}

void Draw_Map()
{
    if (walls_plain) {
        Draw_Map_plain();
        return;
    }
    MapAndBullet();
    quick_ship(ufo1);
    quick_ship(ufo2);
}
