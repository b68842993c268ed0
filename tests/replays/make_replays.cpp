// make_replays.cpp -- writes the recorded matches of tests/replays: two pilots
// that steer at each other round the walls and fire when they face the other
// ship, played through the game's passes, their controls kept pass by pass.
// Usage: make_replays OUTPUT_FOLDER (run from anywhere; reads the data folder).
#include <allegro.h>
#include <unistd.h>

#include <cmath>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "arena/tiles.h"
#include "match/state.h"
#include "tests/fixture.h"
#include "tests/replay.h"

namespace {

// The pilots' own generator, so that the game's rand() is left to the game.
unsigned pilot_seed = 12345;
int pick(int n)
{
    pilot_seed = pilot_seed * 1103515245u + 12345u;
    return static_cast<int>((pilot_seed >> 16) % static_cast<unsigned>(n));
}

const double PI = 3.14159265358979;

int heading_to(double dx, double dy)
{
    double a = atan2(dx, -dy); // 0 up, clockwise
    int h = static_cast<int>(lround(a / (2 * PI / 16)));
    return (h % 16 + 16) % 16;
}

// Can a ship of this size stand with its corner on tile (r, c)?
bool room(int r, int c, int size)
{
    int n = (size + TILE - 1) / TILE;
    if (r < 0 || c < 0 || r + n >= MAP_ROWS || c + n >= MAP_COLS)
        return false;
    for (int i = 0; i <= n; i++)
        for (int j = 0; j <= n; j++)
            if (palikka[r + i][c + j])
                return false;
    return true;
}

// The way to the other ship through the walls: the tile a few steps along
// the shortest path from me to it, or its own tile when none is found.
void waypoint(const alus &me, const alus &other, double &tx, double &ty)
{
    static int dist[MAP_ROWS][MAP_COLS];
    static int queue[MAP_ROWS * MAP_COLS];
    for (auto &row : dist)
        for (int &v : row)
            v = -1;
    auto clamp_row = [](int v) { return v < 0 ? 0 : v >= MAP_ROWS ? MAP_ROWS - 1 : v; };
    auto clamp_col = [](int v) { return v < 0 ? 0 : v >= MAP_COLS ? MAP_COLS - 1 : v; };
    int gr = clamp_row(other.y / TILE), gc = clamp_col(other.x / TILE);
    int mr = clamp_row(me.y / TILE), mc = clamp_col(me.x / TILE);
    tx = other.x;
    ty = other.y;
    int head = 0, tail = 0;
    dist[gr][gc] = 0;
    queue[tail++] = gr * MAP_COLS + gc;
    while (head < tail && dist[mr][mc] < 0) {
        int r = queue[head] / MAP_COLS, c = queue[head] % MAP_COLS;
        head++;
        for (int dr = -1; dr <= 1; dr++)
            for (int dc = -1; dc <= 1; dc++) {
                int rr = r + dr, cc = c + dc;
                if (rr < 0 || cc < 0 || rr >= MAP_ROWS || cc >= MAP_COLS || dist[rr][cc] >= 0)
                    continue;
                if (!(rr == mr && cc == mc) && !room(rr, cc, me.leveys))
                    continue;
                dist[rr][cc] = dist[r][c] + 1;
                queue[tail++] = rr * MAP_COLS + cc;
            }
    }
    if (dist[mr][mc] < 0)
        return;
    int r = mr, c = mc;
    for (int step = 0; step < 3 && dist[r][c] > 0; step++) {
        int br = r, bc = c;
        for (int dr = -1; dr <= 1; dr++)
            for (int dc = -1; dc <= 1; dc++) {
                int rr = r + dr, cc = c + dc;
                if (rr >= 0 && cc >= 0 && rr < MAP_ROWS && cc < MAP_COLS && dist[rr][cc] >= 0 &&
                    dist[rr][cc] < dist[br][bc])
                    br = rr, bc = cc;
            }
        r = br;
        c = bc;
    }
    tx = c * TILE;
    ty = r * TILE;
}

// No wall on the straight line between the two ships' middles.
bool in_sight(const alus &me, const alus &other)
{
    double x0 = me.x + me.leveys / 2.0, y0 = me.y + me.korkeus / 2.0;
    double x1 = other.x + other.leveys / 2.0, y1 = other.y + other.korkeus / 2.0;
    int n = static_cast<int>(sqrt((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0)) / 4) + 1;
    for (int i = 0; i <= n; i++) {
        int x = static_cast<int>(x0 + (x1 - x0) * i / n), y = static_cast<int>(y0 + (y1 - y0) * i / n);
        int r = y / TILE, c = x / TILE;
        if (r >= 0 && r < MAP_ROWS && c >= 0 && c < MAP_COLS && palikka[r][c])
            return false;
    }
    return true;
}

struct Pilot {
    int first;     // the side's first control
    int keep_away; // the distance it likes to fight at
    bool cloaks;   // its missile key works a cloak
    int stuck = 0, escape = 0, escape_heading = 0;
    int last_x = -1, last_y = -1;
    bool thrusting = false;
};

Controls fly(Pilot &p, const alus &me, const alus &other, long pass)
{
    Controls c = 0;
    auto hold = [&](int control) { c |= 1u << (p.first + control); };
    double dx = (other.x + other.leveys / 2.0) - (me.x + me.leveys / 2.0);
    double dy = (other.y + other.korkeus / 2.0) - (me.y + me.korkeus / 2.0);
    double d = sqrt(dx * dx + dy * dy);
    int aim = heading_to(dx, dy);

    // Pushed against a wall while thrusting: a while of another way.
    if (p.thrusting && me.x == p.last_x && me.y == p.last_y && ++p.stuck > 6) {
        p.escape = 40 + pick(40);
        p.escape_heading = (me.suunta + 4 + pick(9)) % 16;
        p.stuck = 0;
    }
    p.last_x = me.x;
    p.last_y = me.y;

    bool sight = in_sight(me, other);
    int want = aim;
    bool go = !sight || d > p.keep_away;
    if (p.escape > 0) {
        p.escape--;
        want = p.escape_heading;
        go = true;
    } else if (!sight) {
        double tx, ty;
        waypoint(me, other, tx, ty);
        want = heading_to(tx - me.x, ty - me.y);
    }
    int diff = (want - me.suunta + 16) % 16;
    if (diff != 0)
        hold(diff <= 8 ? 1 : 0); // right turns clockwise
    p.thrusting = go && (diff <= 2 || diff >= 14);
    if (p.thrusting)
        hold(2);
    else if (d < p.keep_away / 2)
        hold(3);

    int facing = (aim - me.suunta + 16) % 16;
    bool aimed = sight && (facing <= 1 || facing >= 15) && d < 350;
    if (aimed)
        hold(5);
    if (p.cloaks) {
        if (pass % 400 == 150 || pass % 400 == 330)
            hold(4);
    } else if (aimed) {
        hold(4);
    }
    return c;
}

struct Match {
    const char *name, *about;
    Recording setup;
    int red_keep, green_keep;
};

bool make(const Match &m, const std::string &folder)
{
    Recording r = m.setup;
    Pilot red{RED_LEFT, m.red_keep, r.red_alus == 8};
    Pilot green{GREEN_LEFT, m.green_keep, r.green_alus == 8};
    Replay_start(r);
    int touching = 0; // passes that end with the ships (nearly) touching
    for (long pass = 1; pass <= 20000; pass++) {
        Controls c = fly(red, ufo1, ufo2, pass);
        if (!r.Boot)
            c |= fly(green, ufo2, ufo1, pass);
        r.passes.push_back(c);
        bool going = Replay_pass(r, c);
        touching += abs(ufo1.x - ufo2.x) <= ufo2.leveys + 2 && abs(ufo1.y - ufo2.y) <= ufo2.korkeus + 2;
        if (!going) {
            replay_release_controls();
            printf("%s: %ld passes, wins %d-%d, %ld rand() draws, %d passes touching\n", m.name, pass,
                   ufo1.voitot, ufo2.voitot, Replay_draws(), touching);
            return WriteRecording(folder + "/" + m.name + ".replay", r, m.about);
        }
    }
    replay_release_controls();
    printf("%s: no end within 20000 passes (wins %d-%d, at %d,%d and %d,%d)\n", m.name, ufo1.voitot,
           ufo2.voitot, ufo1.x, ufo1.y, ufo2.x, ufo2.y);
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: make_replays OUTPUT_FOLDER\n");
        return 2;
    }
    char full[4096];
    if (!realpath(argv[1], full)) {
        perror(argv[1]);
        return 1;
    }
    std::string folder = full;
    Headless();
    FakeResources();
    if (chdir(VENNAROIKKA_DATA_DIR) != 0)
        return 1;
    Recording cave, metal, bot;
    cave.red_alus = 0;   // Red_Ufo
    cave.green_alus = 1; // Green_Ufo
    cave.red_voc = 1;    // Happy
    cave.green_voc = 2;  // Odd
    cave.arena = 0;
    metal.red_alus = 6;   // Police
    metal.green_alus = 8; // Black
    metal.red_voc = 3;    // Kid
    metal.green_voc = 0;  // Mad
    metal.arena = 3;
    metal.tormays = 2;
    bot.red_alus = 9; // Killer
    bot.red_voc = 2;  // Odd
    bot.arena = 0;    // the options say Cave; a bot match is played on Empty all the same
    bot.tormays = 2;
    bot.Boot = 1;
    const Match matches[] = {
        {"cave_fight", "# Two players on Cave, collision off: Red_Ufo and Green_Ufo fight it out.\n", cave,
         70, 110},
        {"metal_black", "# Two players on Metal, collision on: Police against a cloaking Black.\n", metal, 90,
         20},
        {"bot_empty", "# A bot match (always on Empty), collision on: a Killer hunts the bot.\n", bot, 70, 0},
    };
    bool ok = true;
    for (const Match &m : matches)
        ok = make(m, folder) && ok;
    ResetGame();
    return ok ? 0 : 1;
}
