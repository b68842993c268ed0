// The rules the hunter reads from where the game keeps them: the walls a shot
// or a ship meets, worked out along each axis, against the tests of the plain
// wall search over every tile; the wrap periods against the wrap itself.
#include "tests/fixture.h"

#include <cstdlib>
#include <random>

#include "arena/tiles.h"
#include "arena/walls.h"
#include "match/movement.h"

namespace {

class SharedRules : public GameTest {};

// The plain search's tests, tile by tile over the grid near (x, y).
bool ShotWalledPlain(int x, int y)
{
    for (int r = 0; r < MAP_ROWS; r++)
        for (int c = 0; c < MAP_COLS; c++)
            if (palikka[r][c] == 1 && std::abs(y - Py[r][c]) <= 9 && std::abs(x - Px[r][c]) <= 9)
                return true;
    return false;
}

bool ShipWalledPlain(int x, int y, int W, int H)
{
    for (int r = 0; r < MAP_ROWS; r++)
        for (int c = 0; c < MAP_COLS; c++) {
            const int dx = Px[r][c] - x, dy = Py[r][c] - y;
            if (palikka[r][c] == 1 && std::abs(dy) < H && std::abs(dy + H) > H / 2 + 2 && std::abs(dx) < W &&
                std::abs(dx + W) > W / 2 + 2)
                return true;
        }
    return false;
}

// Walls at random over a third of the grid, the edges among them; shots and
// ships of every size at random places over and past the wrap's edges.
TEST_F(SharedRules, WallsMetAlongEachAxisAreThoseOfThePlainSearch)
{
    std::mt19937 pick(5);
    for (auto &row : palikka)
        for (int &w : row)
            w = pick() % 3 == 0;
    std::uniform_int_distribution<int> x_at(EDGE_LEFT - 12, EDGE_RIGHT + 12),
        y_at(EDGE_TOP - 12, EDGE_BOTTOM + 12);
    int shots_walled = 0, ships_walled = 0;
    for (int i = 0; i < 4000; i++) {
        const int x = x_at(pick), y = y_at(pick);
        ASSERT_EQ(Shot_walled(x, y), ShotWalledPlain(x, y)) << "shot at (" << x << ", " << y << ")";
        shots_walled += Shot_walled(x, y);
        for (int size : {24, 26, 28, 30}) {
            ASSERT_EQ(Ship_walled(x, y, size, size), ShipWalledPlain(x, y, size, size))
                << size << "-pixel ship at (" << x << ", " << y << ")";
            ships_walled += Ship_walled(x, y, size, size);
        }
    }
    // Both answers came up many times.
    EXPECT_GT(shots_walled, 1000);
    EXPECT_LT(shots_walled, 3900);
    EXPECT_GT(ships_walled, 4000);
    EXPECT_LT(ships_walled, 15900);
}

// A mover on even pixels at speed 2 is back where it was after WRAP_WIDE
// (across) or WRAP_HIGH (down) pixels of steps, and not before.
TEST_F(SharedRules, WrapPeriodsAreTheWrapsOwn)
{
    struct Axis {
        int heading, first, last, period;
        int *at;
    };
    const Axis axes[] = {{oikea, EDGE_LEFT, EDGE_RIGHT, WRAP_WIDE, &X},
                         {alas, EDGE_TOP, EDGE_BOTTOM, WRAP_HIGH, &Y}};
    for (const Axis &a : axes) {
        for (int start = a.first; start <= a.last; start += 2) {
            X = Y = 0;
            *a.at = start;
            int travelled = 0;
            do {
                S = a.heading;
                N = 2;
                Ohjus_suunta();
                Missile_return();
                travelled += 2;
            } while (*a.at != start && travelled <= a.period);
            ASSERT_EQ(travelled, a.period) << "from " << start;
        }
    }
}

} // namespace
