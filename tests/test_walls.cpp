// Shots and ships against wall tiles, each case through both the quick search
// and the plain tile-by-tile one.
#include "tests/fixture.h"

#include <cstdlib>
#include <string>

#include "arena/tiles.h"
#include "arena/walls.h"
#include "match/loop.h"
#include "match/weapons.h"
#include "base/resources.h"

namespace {

class Walls : public GameTest {};

struct Search {
    const char *name;
    void (*draw_map)();
    void (*shots)();
};
const Search searches[] = {
    {"quick", Draw_Map, MapAndBullet},
    {"plain", Draw_Map_plain, MapAndBullet_plain},
};

// The wall tile used below: row 30, column 40, corner (400, 300).
constexpr int ROW = 30, COL = 40, PX = 400, PY = 300;

// For each size: the first and last offset (tile corner - ship corner) that
// stops the ship, on either axis, and the ones just outside.
TEST_F(Walls, ShipReachDependsOnItsSize)
{
    struct Size {
        int ship, size, first, last;
    } sizes[] = {{0, 24, -9, 23}, {7, 26, -10, 25}, {2, 28, -11, 27}, {3, 30, -12, 29}};
    for (const Search &s : searches) {
        for (const Size &z : sizes) {
            for (int axis : {0, 1}) {
                for (int d : {z.first - 1, z.first, z.last, z.last + 1}) {
                    ResetGame();
                    StartTwoPlayer(z.ship, z.ship);
                    Wall(ROW, COL);
                    int x = axis == 0 ? PX - d : PX, y = axis == 0 ? PY : PY - d;
                    Place(ufo1, x, y, 3);
                    Place(ufo2, x, y, 3);
                    ufo1.edel_x = ufo2.edel_x = 100;
                    ufo1.edel_y = ufo2.edel_y = 110;
                    s.draw_map();
                    bool stopped = d >= z.first && d <= z.last;
                    std::string at = std::string(s.name) + " size " + std::to_string(z.size) +
                                     (axis == 0 ? " dx " : " dy ") + std::to_string(d);
                    for (const alus *u : {&ufo1, &ufo2}) {
                        EXPECT_EQ(u->x, stopped ? 100 : x) << at;
                        EXPECT_EQ(u->y, stopped ? 110 : y) << at;
                        EXPECT_EQ(u->suunta, 3) << at << ": only the bot turns";
                    }
                }
            }
        }
    }
}

// A shot ends within 9 pixels of the tile's corner on both axes.
TEST_F(Walls, ShotSquareAroundTheCorner)
{
    struct Point {
        int x, y;
        bool ends;
    } points[] = {
        {PX - 9, PY - 9, true}, {PX + 9, PY + 9, true}, {PX + 9, PY - 9, true}, {PX, PY, true},
        {PX - 10, PY, false},   {PX + 10, PY, false},   {PX, PY - 10, false},   {PX, PY + 10, false},
    };
    // Red on Killer carries 7 missiles, so its slot 6 is tested; Green's
    // slot 5 lies beyond its 5 and is not.
    struct Slot {
        const char *name;
        void (*put)(int x, int y);
        int *viuh, *count;
        const alus *owner;
        bool tested;
    } slots[] = {
        {"Red missile 6", [](int x, int y) { Flying(kaveri1[6], x, y, 0); }, &kaveri1[6].viuh,
         &kaveri1[0].ammuttu, &ufo1, true},
        {"Green missile 4", [](int x, int y) { Flying(kaveri2[4], x, y, 0); }, &kaveri2[4].viuh,
         &kaveri2[0].ammuttu, &ufo2, true},
        {"Green missile 5", [](int x, int y) { Flying(kaveri2[5], x, y, 0); }, &kaveri2[5].viuh,
         &kaveri2[0].ammuttu, &ufo2, false},
        {"Red phaser 13", [](int x, int y) { Flying(laser1[13], x, y, 0); }, &laser1[13].viuh,
         &laser1[0].ammuttu, &ufo1, true},
        {"Green phaser 0", [](int x, int y) { Flying(laser2[0], x, y, 0); }, &laser2[0].viuh,
         &laser2[0].ammuttu, &ufo2, true},
        {"Red phaser 14", [](int x, int y) { Flying(laser1[14], x, y, 0); }, &laser1[14].viuh,
         &laser1[0].ammuttu, &ufo1, false},
    };
    for (const Search &s : searches) {
        for (const Slot &sl : slots) {
            for (const Point &p : points) {
                ResetGame();
                StartTwoPlayer(9, 0);
                ufo1.pan = 20;
                ufo2.pan = 220;
                Wall(ROW, COL);
                sl.put(p.x, p.y);
                *sl.count = 2;
                s.shots();
                bool ends = sl.tested && p.ends;
                std::string at = std::string(s.name) + " " + sl.name + " at " + std::to_string(p.x) + "," +
                                 std::to_string(p.y);
                EXPECT_EQ(*sl.viuh, ends ? 0 : 1) << at;
                EXPECT_EQ(*sl.count, ends ? 1 : 2) << at;
                ASSERT_EQ(sounds.size(), ends ? 1u : 0u) << at;
                if (ends) {
                    EXPECT_EQ(sounds[0].spl, Effect(SND_SHOT_END));
                    EXPECT_EQ(sounds[0].vol, 500);
                    EXPECT_EQ(sounds[0].pan, sl.owner->pan) << at;
                }
            }
        }
    }
}

// One shot reaching four wall tiles ends once; two shots end in the order of
// the first tile each reaches; a count at 0 stays 0.
TEST_F(Walls, EachShotEndsOnceInRowMajorOrder)
{
    for (const Search &s : searches) {
        ResetGame();
        StartTwoPlayer(0, 1);
        ufo1.pan = 20;
        ufo2.pan = 220;
        for (int r : {ROW, ROW + 1})
            for (int c : {COL, COL + 1})
                Wall(r, c);
        Wall(10, 70);
        Flying(kaveri1[2], PX + 5, PY + 5, 0); // reaches all four tiles
        Flying(kaveri1[0], 100, 100, 0);       // open floor
        kaveri1[0].ammuttu = 2;
        Flying(laser2[1], 705, 95, 0); // the wall at row 10: earlier in the order
        laser2[0].ammuttu = 0;
        s.shots();
        EXPECT_EQ(kaveri1[2].viuh, 0) << s.name;
        EXPECT_EQ(kaveri1[0].viuh, 1) << s.name;
        EXPECT_EQ(kaveri1[0].ammuttu, 1) << s.name;
        EXPECT_EQ(laser2[1].viuh, 0) << s.name;
        EXPECT_EQ(laser2[0].ammuttu, 0) << s.name;
        ASSERT_EQ(sounds.size(), 2u) << s.name;
        EXPECT_EQ(sounds[0].pan, 220) << s.name << ": Green's shot meets the earlier tile";
        EXPECT_EQ(sounds[1].pan, 20) << s.name;
        EXPECT_EQ(Kalle, PHASERS_IN_USE) << s.name;
    }
}

// The bot, put back by a wall, draws a heading for every wall tile that
// stops it: the first at its position, then every later one at the position
// it was put back to.
TEST_F(Walls, BotDrawsOnceForEveryTileThatStopsIt)
{
    struct Case {
        int edel_x;
        int draws;
    } cases[] = {
        {372, 1}, // clear of every wall once put back, though it touched three
        {405, 4}, // put back onto the three later tiles as well
    };
    for (const Search &s : searches) {
        for (const Case &c : cases) {
            ResetGame();
            StartBot(0); // the bot is Blue_Ufo, 26 pixels
            for (int col = COL; col < COL + 4; col++)
                Wall(ROW, col);
            Place(ufo1, 100, 100, 0);
            Place(ufo2, 395, 295, 12);
            ufo2.edel_x = c.edel_x;
            srand(1);
            std::vector<int> draws;
            for (int i = 0; i < 6; i++)
                draws.push_back(rand());
            srand(1);
            s.draw_map();
            std::string at = std::string(s.name) + " back to " + std::to_string(c.edel_x);
            EXPECT_EQ(ufo2.x, c.edel_x) << at;
            EXPECT_EQ(ufo2.suunta, draws[c.draws - 1] % 7) << at;
            EXPECT_EQ(rand(), draws[c.draws]) << at << ": " << c.draws << " draws";
        }
    }
}

// A shot fired next to a wall ends in the pass that fires it, before it is
// ever drawn.
TEST_F(Walls, ShotFiredIntoAWallEndsAtOnce)
{
    StartTwoPlayer(0, 1);
    Place(ufo1, 380, 280, 6);
    Wall(ROW, COL);
    laskuri3 = 1000;
    key[KEY_L] = 1;
    ASSERT_TRUE(NewGame_pass());
    EXPECT_EQ(laser1[0].viuh, 0);
    EXPECT_EQ(laser1[0].ammuttu, 0);
    EXPECT_EQ(Count(Effect(SND_PHASER)), 1);
    EXPECT_EQ(Count(Effect(SND_SHOT_END)), 1);
}

} // namespace
