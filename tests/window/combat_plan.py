#!/usr/bin/env python3
# combat_plan.py -- finds, on the arena a map file draws, a way for Red to
# shoot Green from places both ships reach by flying until rock stops them,
# so that the real-window combat test can play it with held keys whatever
# the map's layout is. Usage: combat_plan.py MAPFILE; prints shell lines.
import sys

ROWS, COLS, TILE = 60, 80, 10
SIZE = 24                               # both ships are the ship list's first
RED_START, GREEN_START = (746, 30, 8), (30, 546, 0)
FLIGHT_LIMIT = 400                      # passes before a flight counts as endless
WALL_CHARS = set(b"123456789abcdefghi:;<=>?@AB")


def load(path):
    data = open(path, "rb").read()
    if b"\x1a" in data:
        data = data[: data.index(b"\x1a")]
    cells = [ch for ch in data if ch not in (10, 13)][: ROWS * COLS]
    walls = [[False] * COLS for _ in range(ROWS)]
    for i, ch in enumerate(cells):
        walls[i // COLS][i % COLS] = ch in WALL_CHARS
    return walls


WALLS = load(sys.argv[1])


def wall(r, c):
    return 0 <= r < ROWS and 0 <= c < COLS and WALLS[r][c]


def ship_blocked(x, y):
    for r in range((y - SIZE) // TILE, (y + SIZE) // TILE + 2):
        for c in range((x - SIZE) // TILE, (x + SIZE) // TILE + 2):
            dx, dy = TILE * c - x, TILE * r - y
            if wall(r, c) and abs(dy) < SIZE and abs(dy + SIZE) > SIZE // 2 + 2 \
                    and abs(dx) < SIZE and abs(dx + SIZE) > SIZE // 2 + 2:
                return True
    return False


_ends = {}


def shot_ends(x, y):
    if (x, y) not in _ends:
        _ends[(x, y)] = any(wall(r, c) and abs(y - TILE * r) <= 9 and abs(x - TILE * c) <= 9
                            for r in range((y - 9) // TILE, (y + 9) // TILE + 1)
                            for c in range((x - 9) // TILE, (x + 9) // TILE + 1))
    return _ends[(x, y)]


# (dx, dy) of each heading: 2 a whole step, 1 half a step.
STEPS = [(0, -2), (1, -2), (2, -2), (2, -1), (2, 0), (2, 1), (2, 2), (1, 2),
         (0, 2), (-1, 2), (-2, 2), (-2, 1), (-2, 0), (-2, -1), (-2, -2), (-1, -2)]


def step(h, x, y, n):
    def part(v):
        return 0 if v == 0 else (n if abs(v) == 2 else n // 2) * (1 if v > 0 else -1)
    x, y = x + part(STEPS[h][0]), y + part(STEPS[h][1])
    if x > 800:
        x = -20
    if x < -20:
        x = 800
    if y > 600:
        y = -20
    if y < -20:
        y = 600
    return x, y


def near(x, y, other):
    return other is not None and abs(x - other[0]) < SIZE + 6 and abs(y - other[1]) < SIZE + 6


def fly(x, y, h, other):
    """Where a ship flying on heading h comes to rest against rock, and after
    how many passes; None if it never does or would meet the other ship."""
    for i in range(FLIGHT_LIMIT):
        nx, ny = step(h, x, y, 2)
        if near(nx, ny, other):
            return None
        if ship_blocked(nx, ny):
            return x, y, i
        x, y = nx, ny
    return None


def routes(start, other):
    """Every rest reachable by up to two flights: (x, y, heading) -> [(heading, passes)]."""
    found = {start: []}
    frontier = [start]
    for _ in range(2):
        nxt = []
        for s in frontier:
            for h in range(16):
                m = fly(s[0], s[1], h, other)
                if m and (m[0], m[1], h) not in found:
                    found[(m[0], m[1], h)] = found[s] + [(h, m[2])]
                    nxt.append((m[0], m[1], h))
        frontier = nxt
    return found


def holds(frm, to):
    """Turn-key holds from one heading to another, none shorter than three codes."""
    d = (to - frm) % 16
    if d == 0:
        return []
    if d in (1, 2):
        return [("cw", d + 3), ("acw", 3)]
    if d <= 8 or d >= 14:
        return [("cw", d)]
    return [("acw", 16 - d)]


def route_holds(heading, flights):
    out = []
    for h, _ in flights:
        out.append(holds(heading, h))
        heading = h
    return out


def flight_steps(x, y, h, speed, life, target):
    tx, ty = target
    if shot_ends(x, y):
        return None
    for i in range(life):
        x, y = step(h, x, y, speed)
        if tx <= x <= tx + SIZE and ty <= y <= ty + SIZE:
            return i + 1
        if shot_ends(x, y):
            return None
    return None


def candidates(reds, greens):
    covering = {}  # shot point -> Green's rests whose box holds it
    for g in greens:
        if 0 <= g[0] <= 800 - SIZE - 2 and 50 <= g[1] <= 600 - SIZE - 2:  # explosion in full view
            for x in range(g[0], g[0] + SIZE + 1):
                for y in range(g[1], g[1] + SIZE + 1):
                    covering.setdefault((x, y), []).append(g)
    for r, rflights in reds.items():
        for f in range(16):
            x, y = r[0] + 8, r[1] + 7
            if shot_ends(x, y):
                continue
            met = {}
            for i in range(700):
                x, y = step(f, x, y, 3)
                for g in covering.get((x, y), ()):
                    met.setdefault(g, i + 1)
                if shot_ends(x, y):
                    break
            for g, m in met.items():
                turns = [t for hs in route_holds(RED_START[2], rflights) for t in hs]
                turns += holds(r[2], f)
                turns += [t for hs in route_holds(GREEN_START[2], greens[g]) for t in hs]
                cost = 20 * (len(rflights) + len(greens[g])) + 10 * len(turns) + sum(n for _, n in turns) + m // 20
                yield cost, r, g, f, m


def green_clear_of(red, flights):
    x, y, h = GREEN_START
    for h, _ in flights:
        m = fly(x, y, h, red)
        if m is None:
            return False
        x, y, _ = m
    return True


reds = routes(RED_START, GREEN_START)
greens = routes(GREEN_START, None)
plan = None
for cost, r, g, f, m in sorted(candidates(reds, greens)):
    if green_clear_of(r, greens[g]):
        plan = (r, g, f, m)
        break
if plan is None:
    print("no plan on this arena", file=sys.stderr)
    sys.exit(1)
r, g, f, m = plan
p = flight_steps(r[0] + 12, r[1] + 12, f, 4, 500, g[:2]) or 0
keys = {"red": {"cw": "Right", "acw": "Left"}, "green": {"cw": "d", "acw": "a"}}


def steps_for(side, heading, flights, thrust):
    out = []
    for (h, passes), hs in zip(flights, route_holds(heading, flights)):
        out += ["turn:%s:%d" % (keys[side][k], n) for k, n in hs]
        # Half as long again as the flight, and more: a rest against rock lasts.
        out.append("fly:%s:%d" % (thrust, passes * 15 + 300))
    return out


actions = steps_for("red", RED_START[2], reds[r], "Up") + steps_for("green", GREEN_START[2], greens[g], "w")
actions += ["turn:%s:%d" % (keys["red"][k], n) for k, n in holds(r[2], f)]
print("ACTIONS=(%s)" % " ".join(actions))
print("RED_X=%d RED_Y=%d GREEN_X=%d GREEN_Y=%d" % (r[0], r[1], g[0], g[1]))
print("FIRE_HEADING=%d MISSILE_STEPS=%d PHASER_STEPS=%d" % (f, m, p))
