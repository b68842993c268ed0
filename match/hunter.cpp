// hunter.cpp -- the bot that fights back: it finds its way round the walls to
// the other ship, lines up a shot, fires, dodges what comes at it and keeps its
// distance when hurt, by pressing its side's controls once a pass.
#include "match/hunter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <strings.h>

#include "arena/tiles.h"
#include "arena/walls.h"
#include "match/controls.h"
#include "match/movement.h"
#include "match/state.h"
#include "match/weapons.h"
#include "base/resources.h"

namespace {

// How a level plays.
struct Level {
    int think;  // passes between two looks at the match: its reaction time
    int lead;   // 1: aims where the other ship is going, 0: where it is
    int margin; // pixels round the other ship's box that it takes for a hit
    int slip;   // in 100: a firing heading it picks is one code off
    int dodge;  // in 100: it dodges a shot it has seen coming
    int reach;  // steps of its shot it looks ahead when lining up
    int hurt;   // pain from which it keeps its distance; 0: never
};

const Level levels[] = {
    {1, 0, 0, 0, 0, 0, 0},      // designed: never a hunter
    {20, 0, 8, 30, 25, 120, 0}, // easy
    {8, 1, 2, 8, 70, 200, 60},  // normal
    {2, 1, 0, 0, 95, 260, 50},  // hard
};

constexpr int NODES = MAP_ROWS * MAP_COLS;
constexpr short FAR = 32767;

// Where a mover goes in one step, by the game's own step and wrap. The hunter
// presses before any mover of the pass loads S, X, Y and N.
void step(int h, int n, int &x, int &y, int sign)
{
    S = h;
    X = x;
    Y = y;
    N = n;
    if (sign > 0)
        Ohjus_suunta();
    else
        Ohjus_pakki();
    Missile_return();
    x = X;
    y = Y;
}

int fdiv(int a, int b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// The shortest way between two places over the wrap.
int wrap_dx(int d)
{
    return d > WRAP_WIDE / 2 ? d - WRAP_WIDE : d < -WRAP_WIDE / 2 ? d + WRAP_WIDE : d;
}
int wrap_dy(int d)
{
    return d > WRAP_HIGH / 2 ? d - WRAP_HIGH : d < -WRAP_HIGH / 2 ? d + WRAP_HIGH : d;
}

int turns_between(int a, int b)
{
    int d = ((b - a) % 16 + 16) % 16;
    return d > 8 ? 16 - d : d;
}

// The heading of a move of signs (sx, sy), sx, sy in -1..1, not both 0.
int heading_of(int sx, int sy)
{
    static const int table[3][3] = {{14, 12, 10}, {0, -1, 8}, {2, 4, 6}};
    return table[sx + 1][sy + 1];
}

// Which way along an axis a distance lies; none within a pixel, since a step
// of two would only go past.
int towards(int v)
{
    return v > 1 ? 1 : v < -1 ? -1 : 0;
}

// A shot the hunter follows in its head.
struct Shot {
    int x, y, h, n;
};

// What a side's ship, weapons and counters are.
struct Side {
    alus *ufo;
    missile *missiles;
    int *capacity;
    phasers *phaser;
    int *turn_gate, *missile_charge, *phaser_charge;
    Launch phaser_from;
};

Side side_of(int s)
{
    if (s == Red)
        return {&ufo1, kaveri1, &Missiles1, laser1, &kaantya, &laskuri, &laskuri3, PHASER_LAUNCH[Red]};
    return {&ufo2, kaveri2, &Missiles2, laser2, &kaantya2, &laskuri2, &laskuri4, PHASER_LAUNCH[Green]};
}

enum Mode { APPROACH, AIM, DODGE, UNSTICK };

// Both hunters live in the match state.
constexpr Hunter (&hunters)[2] = the_match.hunters;

const int around[8][2] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};
// The node each move leads to, over the wrap: the grid's shape only, the
// same in every match and every process, so it is no part of the match state.
struct NextNodes {
    int of[NODES][8];
    NextNodes()
    {
        for (int r = 0; r < MAP_ROWS; r++)
            for (int c = 0; c < MAP_COLS; c++)
                for (int k = 0; k < 8; k++)
                    of[r * MAP_COLS + c][k] = ((r + around[k][1] + MAP_ROWS) % MAP_ROWS) * MAP_COLS +
                                              (c + around[k][0] + MAP_COLS) % MAP_COLS;
    }
};
const NextNodes next_nodes;
const auto &next_node = next_nodes.of;

unsigned next_random(Hunter &h)
{
    // xorshift32: its own sequence, so the game's rand() draws stay as they are.
    unsigned x = h.rng;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    h.rng = x;
    return x;
}

bool chance(Hunter &h, int in_100)
{
    return int(next_random(h) % 100) < in_100;
}

void node_geometry(Hunter &h)
{
    int w = h.size, best = 99;
    for (int o = 0; o < TILE; o++) {
        int n = Ship_last_tile(o, w) - Ship_first_tile(o, w) + 1;
        if (n < best)
            best = n;
    }
    // The middle of the offsets that touch the fewest tiles, kept even: ships
    // start on even pixels and move two at a time.
    int first = -1, last = -1;
    for (int o = 0; o < TILE; o++)
        if (Ship_last_tile(o, w) - Ship_first_tile(o, w) + 1 == best) {
            if (first < 0)
                first = o;
            if (Ship_first_tile(o, w) == Ship_first_tile(first, w))
                last = o;
        }
    h.off = ((first + last) / 2) & ~1;
    if (h.off < first)
        h.off = first;
    h.lo = Ship_first_tile(h.off, w);
    h.hi = Ship_last_tile(h.off, w);
}

void open_nodes(Hunter &h)
{
    for (int r = 0; r < MAP_ROWS; r++)
        for (int c = 0; c < MAP_COLS; c++) {
            bool ok = true;
            for (int dr = h.lo; dr <= h.hi && ok; dr++)
                for (int dc = h.lo; dc <= h.hi && ok; dc++)
                    ok = !Wall_at(r + dr, c + dc);
            h.open[r][c] = ok;
        }
}

bool can_move(const Hunter &h, int c, int r, int dc, int dr);

void note_moves(Hunter &h)
{
    for (int r = 0; r < MAP_ROWS; r++)
        for (int c = 0; c < MAP_COLS; c++) {
            h.moves[r][c] = 0;
            for (int k = 0; k < 8; k++)
                if (h.open[r][c] && can_move(h, c, r, around[k][0], around[k][1]))
                    h.moves[r][c] |= 1 << k;
        }
}

int node_col(const Hunter &h, int x)
{
    int c = fdiv(x - h.off + TILE / 2, TILE);
    if (c < 0)
        return x > -13 ? 0 : MAP_COLS - 1;
    return c >= MAP_COLS ? MAP_COLS - 1 : c;
}

int node_row(const Hunter &h, int y)
{
    int r = fdiv(y - h.off + TILE / 2, TILE);
    if (r < 0)
        return y > -13 ? 0 : MAP_ROWS - 1;
    return r >= MAP_ROWS ? MAP_ROWS - 1 : r;
}

// The node where this ship would be with its centre on the other ship's, as last seen.
int enemy_col(const Hunter &h, const alus &enemy)
{
    return node_col(h, h.seen_x + enemy.leveys / 2 - h.size / 2);
}
int enemy_row(const Hunter &h, const alus &enemy)
{
    return node_row(h, h.seen_y + enemy.korkeus / 2 - h.size / 2);
}

int wrap_c(int c)
{
    return (c + MAP_COLS) % MAP_COLS;
}
int wrap_r(int r)
{
    return (r + MAP_ROWS) % MAP_ROWS;
}

// A move to a neighbour node: never through a corner.
bool can_move(const Hunter &h, int c, int r, int dc, int dr)
{
    int c2 = wrap_c(c + dc), r2 = wrap_r(r + dr);
    if (!h.open[r2][c2])
        return false;
    return dc == 0 || dr == 0 || (h.open[r][c2] && h.open[r2][c]);
}

// Nodes from the other ship's node to every node, over the grid and its wrap.
constexpr int FIELD_SHARE = 600; // nodes a pass

void start_field(Hunter &h, int tc, int tr)
{
    for (auto &row : h.fresh)
        for (short &d : row)
            d = FAR;
    h.head = h.tail = 0;
    for (int ring = 0; ring <= 3 && h.tail == 0; ring++)
        for (int dr = -ring; dr <= ring; dr++)
            for (int dc = -ring; dc <= ring; dc++) {
                int c = wrap_c(tc + dc), r = wrap_r(tr + dr);
                if (h.open[r][c] && h.fresh[r][c] == FAR) {
                    h.fresh[r][c] = short(ring);
                    h.queue[h.tail++] = r * MAP_COLS + c;
                }
            }
    h.making = 1;
    h.make_c = tc;
    h.make_r = tr;
}

// Goes on with the field being made; true once it is made and in use.
bool go_on_field(Hunter &h)
{
    short *dist = &h.fresh[0][0];
    const unsigned char *moves = &h.moves[0][0];
    for (int done = 0; h.head < h.tail && done < FIELD_SHARE; done++) {
        int n = h.queue[h.head++];
        short d = short(dist[n] + 1);
        for (unsigned m = moves[n]; m; m &= m - 1) {
            int n2 = next_node[n][__builtin_ctz(m)];
            if (dist[n2] > d) {
                dist[n2] = d;
                h.queue[h.tail++] = n2;
            }
        }
    }
    if (h.head < h.tail)
        return false;
    memcpy(h.dist, h.fresh, sizeof h.dist);
    h.field_c = h.make_c;
    h.field_r = h.make_r;
    h.making = 0;
    return true;
}

// Where the hunter has the other ship: its last seen place, since a cloaked
// ship cannot be seen.
void look_at_enemy(Hunter &h, const alus &enemy)
{
    if (enemy.kuva == Cloaking && enemy.SpecOn == 1)
        return;
    if (h.seen) {
        h.seen_vx = wrap_dx(enemy.x - h.seen_x);
        h.seen_vy = wrap_dy(enemy.y - h.seen_y);
        if (h.seen_vx > 2 || h.seen_vx < -2 || h.seen_vy > 2 || h.seen_vy < -2)
            h.seen_vx = h.seen_vy = 0;
    }
    h.seen_x = enemy.x;
    h.seen_y = enemy.y;
    h.seen = 1;
}

// The step at which a shot from (x, y) on heading hd reaches the other ship
// as the hunter expects it to move; 0 when a wall or the reach comes first.
int shot_reaches(const Hunter &h, const Level &lv, const alus &enemy, int x, int y, int hd, int n)
{
    // No further than the other ship is, and a little: a shot that has gone
    // past it does not come back.
    int far = std::max(std::abs(wrap_dx(h.seen_x - x)), std::abs(wrap_dy(h.seen_y - y)));
    int steps = std::min(lv.reach, far / std::max(1, n / 2) + 20);
    if (Shot_walled(x, y))
        return 0;
    int m = lv.margin;
    for (int k = 1; k <= steps; k++) {
        step(hd, n, x, y, 1);
        int ex = h.seen_x + lv.lead * h.seen_vx * k, ey = h.seen_y + lv.lead * h.seen_vy * k;
        int dx = wrap_dx(x - ex), dy = wrap_dy(y - ey);
        if (dx >= -m && dx <= enemy.leveys + m && dy >= -m && dy <= enemy.korkeus + m)
            return k;
        if (Shot_walled(x, y))
            return 0;
    }
    return 0;
}

// The first pass at which one of the shots would hit a ship that does what
// the plan says for `passes` passes; 0 when none does.
int first_hit(const alus &me, const Shot *shots, int count, int gate, int turn, int move, int passes)
{
    int x = me.x, y = me.y, hd = me.suunta;
    Shot s[2 * MISSILE_SLOTS + 2 * PHASERS_IN_USE];
    memcpy(s, shots, sizeof(Shot) * count);
    for (int t = 1; t <= passes; t++) {
        for (int i = 0; i < count; i++) {
            step(s[i].h, s[i].n, s[i].x, s[i].y, 1);
            if (s[i].x >= x - 2 && s[i].x <= x + me.leveys + 2 && s[i].y >= y - 2 &&
                s[i].y <= y + me.korkeus + 2)
                return t;
        }
        gate++;
        if (turn && gate > 4) {
            hd = (hd + turn + 16) % 16;
            gate = 0;
        }
        if (move) {
            int nx = x, ny = y;
            step(hd, me.nopeus, nx, ny, move);
            if (!Ship_walled(nx, ny, me.leveys, me.korkeus)) {
                x = nx;
                y = ny;
            }
        }
    }
    return 0;
}

// The other side's shots that would hit the ship standing where it is, at
// most four, and only those the level dodges: each shot is judged once.
int threats(Hunter &h, const Level &lv, const alus &me, const Side &enemy, Shot *out)
{
    int n = 0;
    unsigned bits[2 * MISSILE_SLOTS + 2 * PHASERS_IN_USE];
    for (int i = 0; i < *enemy.capacity; i++) {
        if (enemy.missiles[i].viuh != 1) {
            h.judged &= ~(1u << i);
            continue;
        }
        if (enemy.missiles[0].ammuttu > 0) {
            bits[n] = 1u << i;
            out[n++] = {enemy.missiles[i].x, enemy.missiles[i].y, enemy.missiles[i].suunta,
                        enemy.missiles[0].nopeus};
        }
    }
    for (int i = 0; i < PHASERS_IN_USE; i++) {
        if (enemy.phaser[i].viuh != 1) {
            h.judged &= ~(1u << (MISSILE_SLOTS + i));
            continue;
        }
        if (enemy.phaser[0].ammuttu > 0) {
            bits[n] = 1u << (MISSILE_SLOTS + i);
            out[n++] = {enemy.phaser[i].x, enemy.phaser[i].y, enemy.phaser[i].suunta, enemy.phaser[0].nopeus};
        }
    }
    h.dodged &= h.judged;
    // Only those coming at the ship within the next 45 passes, and not into a wall first.
    int kept = 0;
    for (int i = 0; i < n && kept < 4; i++) {
        Shot s = out[i];
        // Too far to come within reach in 45 steps, even over an edge.
        int dx = wrap_dx(s.x - me.x), dy = wrap_dy(s.y - me.y), far = 45 * s.n + 14;
        if (dx < -far || dx > me.leveys + far || dy < -far || dy > me.korkeus + far)
            continue;
        for (int t = 1; t <= 45; t++) {
            step(s.h, s.n, s.x, s.y, 1);
            if (s.x >= me.x - 4 && s.x <= me.x + me.leveys + 4 && s.y >= me.y - 4 &&
                s.y <= me.y + me.korkeus + 4) {
                if (!(h.judged & bits[i])) {
                    h.judged |= bits[i];
                    if (chance(h, lv.dodge))
                        h.dodged |= bits[i];
                }
                if (h.dodged & bits[i])
                    out[kept++] = out[i];
                break;
            }
            if (Shot_walled(s.x, s.y))
                break;
        }
    }
    return kept;
}

// A dodge or an unstick is held until its pass, and then it approaches
// again (forgetting its goal node when it is about to choose anew). True
// while one is held.
bool held_mode(Hunter &h, bool forget_goal)
{
    if (h.mode != DODGE && h.mode != UNSTICK)
        return false;
    if (h.pass < h.mode_until)
        return true;
    h.mode = APPROACH;
    if (forget_goal)
        h.goal_c = -1;
    return false;
}

void plan_dodge(Hunter &h, const alus &me, const Side &mine, const Shot *shots, int count)
{
    struct Plan {
        int turn, move;
    };
    const Plan plans[] = {{0, 1}, {0, -1}, {-1, 1}, {1, 1}, {-1, -1}, {1, -1}, {0, 0}};
    int best = -1, best_t = -1;
    for (int i = 0; i < 7; i++) {
        int t = first_hit(me, shots, count, *mine.turn_gate, plans[i].turn, plans[i].move, 45);
        if (t == 0) {
            best = i;
            break;
        }
        if (t > best_t) {
            best_t = t;
            best = i;
        }
    }
    h.mode = DODGE;
    h.mode_until = h.pass + 16;
    h.turn_dir = plans[best].turn;
    h.move_sign = plans[best].move;
    h.goal_c = -1;
}

// The node a ship off the grid's centres heads for first: the nearest open one.
void pick_nearest(Hunter &h, const alus &me)
{
    int bc = -1, br = -1, bd = 1 << 30;
    int c0 = node_col(h, me.x), r0 = node_row(h, me.y);
    for (int dr = -2; dr <= 2; dr++)
        for (int dc = -2; dc <= 2; dc++) {
            int c = wrap_c(c0 + dc), r = wrap_r(r0 + dr);
            if (!h.open[r][c])
                continue;
            int dx = wrap_dx(c * TILE + h.off - me.x), dy = wrap_dy(r * TILE + h.off - me.y);
            int d = dx * dx + dy * dy + (h.dist[r][c] == FAR ? 0 : h.dist[r][c]) * 4;
            if (d < bd) {
                bd = d;
                bc = c;
                br = r;
            }
        }
    h.goal_c = bc;
    h.goal_r = br;
}

// The next node from (c, r): nearer the other ship, or further when keeping away.
void pick_next(Hunter &h, int c, int r, int away, int heading)
{
    int best = h.dist[r][c], bc = -1, br = -1, straight = 0;
    for (int dr = -1; dr <= 1; dr++)
        for (int dc = -1; dc <= 1; dc++) {
            if (!(dc || dr) || !can_move(h, c, r, dc, dr))
                continue;
            int c2 = wrap_c(c + dc), r2 = wrap_r(r + dr), d = h.dist[r2][c2];
            if (d == FAR)
                continue;
            bool better = away ? d > best : d < best;
            int same = heading_of(dc, dr) == heading || heading_of(dc, dr) == (heading + 8) % 16;
            if (better || (d == best && bc >= 0 && same && !straight)) {
                best = d;
                bc = c2;
                br = r2;
                straight = same;
            }
        }
    h.goal_c = bc;
    h.goal_r = br;
}

// Presses the turn key that brings heading `from` to `to` the short way round.
int turn_towards(int from, int to)
{
    int d = ((to - from) % 16 + 16) % 16;
    return d == 0 ? 0 : d <= 8 ? 1 : -1;
}

void press(int s, int control)
{
    controls_held[s][control] = 1;
}

void press_turn(int s, int dir)
{
    if (dir > 0)
        press(s, C_RIGHT);
    else if (dir < 0)
        press(s, C_LEFT);
}

// Flies towards the goal node's centre: forward or in reverse, whichever
// needs fewer turns; it moves only once the heading is right.
void fly_to_goal(Hunter &h, int s, const alus &me)
{
    int dx = wrap_dx(h.goal_c * TILE + h.off - me.x), dy = wrap_dy(h.goal_r * TILE + h.off - me.y);
    int want = heading_of(towards(dx), towards(dy));
    if (want < 0)
        return;
    int back = (want + 8) % 16;
    bool forward = turns_between(me.suunta, want) <= turns_between(me.suunta, back);
    int target = forward ? want : back;
    if (me.suunta != target) {
        press_turn(s, turn_towards(me.suunta, target));
        return;
    }
    press(s, forward ? C_THRUST : C_REVERSE);
    h.moved_for++;
}

// Looks at the match and chooses what to do until the next look.
void think(Hunter &h, const Level &lv, const alus &me, const alus &enemy, const Side &mine,
           const Side &theirs)
{
    h.fire_missile = h.fire_phaser = 0;
    Shot shots[2 * MISSILE_SLOTS + 2 * PHASERS_IN_USE];
    int count = threats(h, lv, me, theirs, shots);
    if (count > 0) {
        plan_dodge(h, me, mine, shots, count);
        return;
    }
    if (held_mode(h, true))
        return;
    // The shots it could fire now, and the headings that would line one up.
    const int mx = me.x + MISSILE_LAUNCH.dx, my = me.y + MISSILE_LAUNCH.dy;
    int bx = wrap_dx(h.seen_x + enemy.leveys / 2 - mx);
    int by = wrap_dy(h.seen_y + enemy.korkeus / 2 - my);
    double a = std::atan2(double(bx), double(-by)) * 8 / 3.14159265358979;
    int bearing = (int(std::lround(a)) + 16) % 16;
    bool can_missile = me.Special != 1;
    h.aim = -1;
    int aim_at = 0;
    // The headings round the bearing, fewest turns away first: the first one
    // that lines up a shot is the aim, and only the present heading fires.
    int order[5], count_order = 0;
    for (int turns = 0; turns <= 8 && count_order < 5; turns++)
        for (int dh : {0, -1, 1, -2, 2}) {
            int hd = (bearing + dh + 16) % 16;
            if (turns_between(me.suunta, hd) == turns)
                order[count_order++] = hd;
        }
    for (int i = 0; i < count_order && h.aim < 0; i++) {
        int hd = order[i];
        int km = can_missile ? shot_reaches(h, lv, enemy, mx, my, hd, mine.missiles[0].nopeus) : 0;
        int kp = km && hd != me.suunta ? 0
                                       : shot_reaches(h, lv, enemy, me.x + mine.phaser_from.dx,
                                                      me.y + mine.phaser_from.dy, hd, mine.phaser[0].nopeus);
        if (!km && !kp)
            continue;
        if (hd == me.suunta) {
            h.fire_missile = km != 0;
            h.fire_phaser = kp != 0;
        }
        h.aim = hd;
        aim_at = km ? km : kp;
    }
    if (h.aim >= 0 && chance(h, lv.slip))
        h.aim = (h.aim + (chance(h, 50) ? 1 : 15)) % 16;
    // A near line is turned to; a far one is used only when the heading
    // happens to be on it, on the way nearer. Aiming that hits nothing for
    // long gives way to going nearer for a while.
    bool near = aim_at > 0 && aim_at <= 70;
    if (enemy.kesto != h.enemy_pain) {
        h.enemy_pain = enemy.kesto;
        h.aiming = 0;
    }
    if (h.aiming > 300) {
        h.aiming = 0;
        h.no_aim_until = h.pass + 150;
    }
    h.mode = near && h.pass >= h.no_aim_until ? AIM : APPROACH;
}

void unstick(Hunter &h, const alus &me)
{
    // A heading whose next step is clear, so the ship gets off the wall.
    for (int tries = 0; tries < 16; tries++) {
        int hd = int(next_random(h) % 8) * 2, x = me.x, y = me.y;
        step(hd, me.nopeus, x, y, 1);
        if (!Ship_walled(x, y, me.leveys, me.korkeus)) {
            h.move_h = hd;
            break;
        }
    }
    h.mode = UNSTICK;
    h.mode_until = h.pass + 20;
    h.goal_c = -1;
    h.still = 0;
}

} // namespace

int Skill_named(const char *name)
{
    static const char *names[] = {"designed", "easy", "normal", "hard"};
    for (int i = 0; name && i < 4; i++)
        if (strcasecmp(name, names[i]) == 0)
            return i;
    return SKILL_DESIGNED;
}


void Hunter_start(int side, int skill, unsigned seed)
{
    Hunter &h = hunters[side];
    const alus &me = *side_of(side).ufo;
    memset(&h, 0, sizeof h);
    h.skill = skill < SKILL_EASY || skill > SKILL_HARD ? SKILL_NORMAL : skill;
    h.rng = seed ? seed : 0x9e3779b9u;
    h.size = me.leveys > 0 ? me.leveys : 26;
    node_geometry(h);
    open_nodes(h);
    note_moves(h);
    h.field_c = h.field_r = -100;
    for (auto &row : h.dist)
        for (short &d : row)
            d = FAR;
    h.goal_c = -1;
    h.aim = -1;
    h.mode = APPROACH;
    h.last_x = me.x;
    h.last_y = me.y;
    // The first way is made here, whole, before the match's first pass.
    const alus &enemy = *side_of(1 - side).ufo;
    look_at_enemy(h, enemy);
    start_field(h, enemy_col(h, enemy), enemy_row(h, enemy));
    while (!go_on_field(h)) {
    }
}

void Hunter_press(int side)
{
    Hunter &h = hunters[side];
    const Level &lv = levels[h.skill];
    Side mine = side_of(side), theirs = side_of(1 - side);
    const alus &me = *mine.ufo, &enemy = *theirs.ufo;
    for (int c = 0; c < CONTROL_COUNT; c++)
        controls_held[side][c] = 0;
    h.pass++;
    look_at_enemy(h, enemy);

    // Stopped by a wall while it meant to move.
    if (h.moved_for > 0 && me.x == h.last_x && me.y == h.last_y)
        h.still++;
    else if (me.x != h.last_x || me.y != h.last_y)
        h.still = 0;
    h.last_x = me.x;
    h.last_y = me.y;
    h.moved_for = 0;
    if (h.still >= 6)
        unstick(h, me);

    // The way to the other ship, made again once it has moved far.
    int ec = enemy_col(h, enemy), er = enemy_row(h, enemy);
    int fc = wrap_dx((ec - h.field_c) * TILE) / TILE, fr = wrap_dy((er - h.field_r) * TILE) / TILE;
    // A pass either looks at the match or goes on with the way, never both,
    // so that no pass pays for the two.
    bool look = h.pass >= h.next_look;
    if (!h.making && (fc > 3 || fc < -3 || fr > 3 || fr < -3))
        start_field(h, ec, er);
    if (h.making && !look && go_on_field(h))
        h.goal_c = -1;

    if (look) {
        think(h, lv, me, enemy, mine, theirs);
        h.next_look = h.pass + lv.think;
    }
    held_mode(h, false);

    bool missile_ready = Missile_charged(*mine.missile_charge, mine.missiles, *mine.capacity);
    bool phaser_ready = Phaser_charged(*mine.phaser_charge, mine.phaser);
    switch (h.mode) {
    case DODGE:
        press_turn(side, h.turn_dir);
        if (h.move_sign > 0)
            press(side, C_THRUST);
        else if (h.move_sign < 0)
            press(side, C_REVERSE);
        if (h.move_sign)
            h.moved_for++;
        return;
    case UNSTICK:
        if (me.suunta != h.move_h) {
            press_turn(side, turn_towards(me.suunta, h.move_h));
        } else {
            press(side, C_THRUST);
            h.moved_for++;
        }
        return;
    case AIM:
        h.idle = 0;
        h.aiming++;
        if (me.suunta != h.aim) {
            press_turn(side, turn_towards(me.suunta, h.aim));
            return;
        }
        if (h.fire_missile && missile_ready && me.Special != 1) {
            press(side, C_MISSILE);
            h.fire_missile = 0;
        }
        if (h.fire_phaser && phaser_ready) {
            press(side, C_PHASER);
            h.fire_phaser = 0;
        }
        return;
    case APPROACH: break;
    }

    // On its way: keeps away when hurt, stops near enough, else goes nearer.
    int c = node_col(h, me.x), r = node_row(h, me.y);
    int here = h.dist[r][c];
    bool away = lv.hurt > 0 && me.kesto >= lv.hurt && me.kesto > enemy.kesto;
    if ((!away && here != FAR && here <= 3) || (away && here != FAR && here >= 25)) {
        // Near, or far enough, but with no line to fire on: after a while it
        // looks for one elsewhere.
        if (++h.idle > 80) {
            h.idle = 0;
            unstick(h, me);
        }
        return;
    }
    if (h.goal_c >= 0) {
        int dx = wrap_dx(h.goal_c * TILE + h.off - me.x), dy = wrap_dy(h.goal_r * TILE + h.off - me.y);
        if (dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1)
            pick_next(h, h.goal_c, h.goal_r, away, me.suunta);
    } else {
        int dx = wrap_dx(c * TILE + h.off - me.x), dy = wrap_dy(r * TILE + h.off - me.y);
        if (h.open[r][c] && dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1)
            pick_next(h, c, r, away, me.suunta);
        else
            pick_nearest(h, me);
    }
    if (h.goal_c >= 0) {
        fly_to_goal(h, side, me);
    } else if (++h.idle > 80) {
        // No way on from here (the other ship is where this one cannot go).
        h.idle = 0;
        unstick(h, me);
    }
    // On the way, a shot that happens to line up is taken.
    if (h.fire_missile && missile_ready && me.Special != 1)
        press(side, C_MISSILE);
    if (h.fire_phaser && phaser_ready)
        press(side, C_PHASER);
}
