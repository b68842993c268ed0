// maps.cpp -- the four arenas as text, 60 lines of 80 cells. Wall codes:
// 1-3 rock, 4 brick, 5 stone blocks, 6-7 metal, 8-9 ice, a gold, b glazed
// blue, c moss, d wood, e lava rock, f teal crystal, g amethyst, h dark
// steel, i hazard stripes. Every arena keeps the corners where the ships
// start free and is passable for the widest ship.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/art.h"
#include "tools/output.h"
#include "tools/random.h"

namespace {

constexpr int COLS = 80, ROWS = 60;
using Grid = std::vector<std::string>;

Grid Blank() { return Grid(ROWS, std::string(COLS, ' ')); }

void Set(Grid &g, int c, int r, char ch)
{
    if (c >= 0 && c < COLS && r >= 0 && r < ROWS)
        g[r][c] = ch;
}

void Box(Grid &g, int c0, int r0, int c1, int r1, char ch) // inclusive corners
{
    for (int r = r0; r <= r1; r++)
        for (int c = c0; c <= c1; c++)
            Set(g, c, r, ch);
}

// Clears every tile whose pixels come within pad of the box (pixels).
void ClearPixels(Grid &g, int x0, int y0, int x1, int y1, int pad)
{
    Box(g, (x0 - pad) / 10, (y0 - pad) / 10, (x1 + pad - 1) / 10, (y1 + pad - 1) / 10, ' ');
}

// The start corners of both match kinds, for every ship size.
void ClearStarts(Grid &g, int pad)
{
    ClearPixels(g, 740, 30, 770, 60, pad);  // Red, two players
    ClearPixels(g, 30, 540, 60, 570, pad);  // Green, two players
    ClearPixels(g, 740, 70, 766, 96, pad);  // Red, bot match
    ClearPixels(g, 50, 500, 76, 526, pad);  // the bot
}

// A border frame with openings in the middle of each side, so ships and
// shots can still wrap around the screen edges there.
void Frame(Grid &g, char ch, int gap_cols, int gap_rows)
{
    for (int c = 0; c < COLS; c++) {
        if (std::abs(2 * c - (COLS - 1)) < gap_cols)
            continue;
        Set(g, c, 0, ch);
        Set(g, c, ROWS - 1, ch);
    }
    for (int r = 0; r < ROWS; r++) {
        if (std::abs(2 * r - (ROWS - 1)) < gap_rows)
            continue;
        Set(g, 0, r, ch);
        Set(g, COLS - 1, r, ch);
    }
}

std::string Text(const Grid &g)
{
    std::string s;
    for (auto &row : g)
        s += row + "\n";
    return s;
}

Grid Empty()
{
    Grid g = Blank();
    Frame(g, '6', 16, 12);
    // rivets of dark steel at the frame's corners and beside its openings
    for (int c : {0, COLS - 1})
        for (int r : {0, ROWS - 1})
            Set(g, c, r, 'h');
    for (int c : {31, 48}) {
        Set(g, c, 0, 'i');
        Set(g, c, ROWS - 1, 'i');
    }
    for (int r : {23, 36}) {
        Set(g, 0, r, 'i');
        Set(g, COLS - 1, r, 'i');
    }
    return g;
}

// Mirror images: the top-left quarter decides the rest.
void Mirror(Grid &g)
{
    for (int r = 0; r < ROWS / 2; r++)
        for (int c = 0; c < COLS / 2; c++) {
            char ch = g[r][c];
            g[r][COLS - 1 - c] = ch;
            g[ROWS - 1 - r][c] = ch;
            g[ROWS - 1 - r][COLS - 1 - c] = ch;
        }
}

Grid Nice()
{
    Grid g = Blank();
    // Only the top-left quarter (columns 0..39, rows 0..29) is drawn.
    for (int c = 0; c < 40; c++)
        Set(g, c, 0, c % 4 == 0 ? 'a' : 'b');
    for (int r = 0; r < 30; r++)
        Set(g, 0, r, r % 4 == 0 ? 'a' : 'b');
    Box(g, 34, 0, 39, 0, ' '); // openings in the middle of each side
    Box(g, 0, 25, 0, 29, ' ');
    // a ring of glazed tiles round the centre, open on the diagonals
    for (int r = 0; r < 30; r++)
        for (int c = 0; c < 40; c++) {
            float dx = (c + 0.5f - 40) / 1.333f, dy = r + 0.5f - 30;
            float d = std::sqrt(dx * dx + dy * dy);
            float ang = std::atan2(-dy, -dx); // 0..pi/2 in this quarter
            bool gap = std::fabs(ang - 0.785f) < 0.2f;
            if (d >= 13.f && d < 15.f && !gap)
                Set(g, c, r, (c + r) % 2 ? 'b' : 'a');
            if (d < 4.2f)
                Set(g, c, r, d < 2.2f ? 'a' : 'f');
        }
    // diamond in each quarter
    for (int r = 0; r < 30; r++)
        for (int c = 0; c < 40; c++) {
            int d = std::abs(c - 20) + std::abs(r - 15);
            if (d == 5 || d == 6)
                Set(g, c, r, '4');
            if (d <= 1)
                Set(g, c, r, 'a');
        }
    // little gold posts between the diamonds and the ring, and on the axes
    for (auto [c, r] : std::vector<std::pair<int, int>>{{30, 5}, {10, 22}, {39, 9}, {22, 29}})
        Box(g, c - 1, r - 1, c, r, 'a');
    // wall segments of ice along the frame
    Box(g, 12, 4, 16, 4, '8');
    Box(g, 4, 12, 4, 16, '8');
    Mirror(g);
    ClearStarts(g, 20);
    return g;
}

Grid Metal()
{
    // A maze of 8 x 6 rooms, each 10 x 10 tiles: 8 tiles of corridor, walls
    // two tiles thick on the cell lines (columns and rows ending in 9 and 0),
    // the screen edge being one of those lines.
    constexpr int CW = 8, CH = 6;
    Random rnd(4);
    std::vector<int> open_e(CW * CH, 0), open_s(CW * CH, 0), seen(CW * CH, 0);
    std::vector<int> stack{0};
    seen[0] = 1;
    while (!stack.empty()) {
        int cell = stack.back();
        int cx = cell % CW, cy = cell / CW;
        int opts[4], n = 0;
        if (cx + 1 < CW && !seen[cell + 1]) opts[n++] = 0;
        if (cx > 0 && !seen[cell - 1]) opts[n++] = 1;
        if (cy + 1 < CH && !seen[cell + CW]) opts[n++] = 2;
        if (cy > 0 && !seen[cell - CW]) opts[n++] = 3;
        if (!n) {
            stack.pop_back();
            continue;
        }
        int o = opts[rnd.Below(n)];
        int next = o == 0 ? cell + 1 : o == 1 ? cell - 1 : o == 2 ? cell + CW : cell - CW;
        if (o == 0) open_e[cell] = 1;
        if (o == 1) open_e[next] = 1;
        if (o == 2) open_s[cell] = 1;
        if (o == 3) open_s[next] = 1;
        seen[next] = 1;
        stack.push_back(next);
    }
    // extra openings make loops, so a chase never ends in a dead end
    for (int i = 0; i < 12; i++) {
        int cell = rnd.Below(CW * CH);
        if (rnd.Below(2)) open_e[cell] = 1;
        else open_s[cell] = 1;
    }
    // the bot starts straddle two rooms in the right and left columns
    open_s[0 * CW + 7] = 1;
    open_s[4 * CW + 0] = 1;

    // openings across the screen edges, for wrapping round
    for (int cy : {1, 3})
        open_e[cy * CW + CW - 1] = 1;
    for (int cx : {2, 5})
        open_s[(CH - 1) * CW + cx] = 1;

    Grid g = Blank();
    for (int r = 0; r < ROWS; r++)
        for (int c = 0; c < COLS; c++) {
            bool wall_col = c % 10 == 9 || c % 10 == 0, wall_row = r % 10 == 9 || r % 10 == 0;
            // the cell left of (above) a wall line, and the cell of a corridor tile
            int lx = ((c % 10 == 9 ? c / 10 : c / 10 - 1) + CW) % CW;
            int ly = ((r % 10 == 9 ? r / 10 : r / 10 - 1) + CH) % CH;
            int ccx = c / 10, ccy = r / 10;
            bool wall;
            if (wall_col && wall_row)
                wall = true; // pillar
            else if (wall_col)
                wall = !open_e[ccy * CW + lx];
            else if (wall_row)
                wall = !open_s[ly * CW + ccx];
            else
                wall = false;
            if (wall)
                g[r][c] = wall_col && wall_row ? 'h' : ((lx + ly) % 2 ? '6' : '7');
        }
    // hazard stripes on the pillars next to each start
    for (auto [c, r] : std::vector<std::pair<int, int>>{{69, 0}, {70, 0}, {9, 59}, {10, 59}})
        Set(g, c, r, 'i');
    ClearStarts(g, 10);
    return g;
}

Grid Cave()
{
    // Rock grown by a cellular automaton on 2 x 2-tile cells, around a
    // winding tunnel from Red's corner to Green's that is always kept open.
    constexpr int W = 40, H = 30;
    Random rnd(7);
    std::vector<int> rock(W * H), keep(W * H, 0);
    for (int i = 0; i < W * H; i++)
        rock[i] = rnd.Unit() < 0.47f;
    auto carve = [&](float x, float y, float rad) {
        for (int cy = 0; cy < H; cy++)
            for (int cx = 0; cx < W; cx++) {
                float dx = cx + 0.5f - x, dy = cy + 0.5f - y;
                if (dx * dx + dy * dy < rad * rad)
                    keep[cy * W + cx] = 1;
            }
    };
    // the tunnel: through a few waypoints, three cells (60 pixels) wide
    std::vector<std::pair<float, float>> way{{37.5f, 2.5f}, {28, 8}, {31, 17}, {20, 15}, {9, 10}, {10, 21}, {2.5f, 27.5f}};
    for (size_t i = 0; i + 1 < way.size(); i++)
        for (int s = 0; s <= 40; s++) {
            float t = s / 40.f;
            carve(way[i].first + (way[i + 1].first - way[i].first) * t, way[i].second + (way[i + 1].second - way[i].second) * t, 1.8f);
        }
    // a second route round the other side, and the corners
    std::vector<std::pair<float, float>> way2{{37, 4}, {36, 16}, {26, 25}, {14, 27}, {4, 26}};
    for (size_t i = 0; i + 1 < way2.size(); i++)
        for (int s = 0; s <= 40; s++) {
            float t = s / 40.f;
            carve(way2[i].first + (way2[i + 1].first - way2[i].first) * t, way2[i].second + (way2[i + 1].second - way2[i].second) * t, 1.6f);
        }
    carve(37, 4, 4);
    carve(3, 26, 4);
    for (int step = 0; step < 5; step++) {
        std::vector<int> next(rock);
        for (int cy = 0; cy < H; cy++)
            for (int cx = 0; cx < W; cx++) {
                int n = 0;
                for (int dy = -1; dy <= 1; dy++)
                    for (int dx = -1; dx <= 1; dx++) {
                        int x = (cx + dx + W) % W, y = (cy + dy + H) % H;
                        n += rock[y * W + x];
                    }
                next[cy * W + cx] = n >= 5;
            }
        rock = next;
        for (int i = 0; i < W * H; i++)
            if (keep[i])
                rock[i] = 0;
    }
    Grid g = Blank();
    for (int r = 0; r < ROWS; r++)
        for (int c = 0; c < COLS; c++) {
            if (!rock[(r / 2) * W + c / 2])
                continue;
            // rough the edges at tile scale: some edge tiles drop out
            bool edge = false;
            for (int dy = -1; dy <= 1; dy++)
                for (int dx = -1; dx <= 1; dx++) {
                    int x = ((c + dx + COLS) % COLS) / 2, y = ((r + dy + ROWS) % ROWS) / 2;
                    if (!rock[y * W + x])
                        edge = true;
                }
            if (edge && rnd.Unit() < 0.25f)
                continue;
            float n = std::sin(c * 0.21f + r * 0.05f) + std::sin(r * 0.17f - c * 0.08f);
            char ch = n > 0.9f ? '2' : n < -1.0f ? '3' : '1';
            if (edge && rnd.Unit() < 0.3f)
                ch = 'c'; // moss grows where the air is
            g[r][c] = ch;
        }
    // lone pillars in the open
    for (auto [c, r] : std::vector<std::pair<int, int>>{{56, 20}, {41, 31}, {22, 40}, {64, 44}, {47, 9}})
        Box(g, c, r, c + 2, r + 2, (c + r) % 2 ? '2' : 'e');
    ClearStarts(g, 20);
    return g;
}

} // namespace

void MakeMaps()
{
    SaveDataText("Cave.map", Text(Cave()));
    SaveDataText("Empty.map", Text(Empty()));
    SaveDataText("Nice.map", Text(Nice()));
    SaveDataText("Metal.map", Text(Metal()));
}
