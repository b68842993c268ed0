// maps.cpp -- the four arenas as text, 60 lines of 80 cells. Wall codes:
// 1-3 rock, 4 mossy rock, 5 lava rock, 6 brick, 7 rock in shadow, 8 steel
// plate, 9 blued tread plate, a dark steel, b hazard stripes, c ice, d dark
// glazed tile, e gold, f glazed blue, g teal crystal, h dark bronze, i blued
// steel post. Every arena keeps the corners where the ships start free and is
// passable for the widest ship, and where the overlays write it has floor or
// walls dark enough for their text.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "match/starts.h"
#include "base/resources.h"
#include "tools/art.h"
#include "tools/output.h"
#include "tools/overlay_text.h"
#include "tools/random.h"

namespace {

constexpr int COLS = 80, ROWS = 60;
using Grid = std::vector<std::string>;

Grid Blank()
{
    return Grid(ROWS, std::string(COLS, ' '));
}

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
    constexpr int W = SHIP_SIZE_MAX, BOT = SHIP_SIZES[SHIP_BLUE_UFO];
    ClearPixels(g, RED_START_RIGHT - W, RED_START_Y, RED_START_RIGHT, RED_START_Y + W, pad);
    ClearPixels(g, GREEN_START_X, GREEN_START_BOTTOM - W, GREEN_START_X + W, GREEN_START_BOTTOM, pad);
    ClearPixels(g, BOT_RED_X, BOT_RED_Y, BOT_RED_X + W, BOT_RED_Y + W, pad);
    ClearPixels(g, BOT_GREEN_X, BOT_GREEN_Y, BOT_GREEN_X + BOT, BOT_GREEN_Y + BOT, pad);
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

// Does overlay text lie over tile (c, r)?
bool UnderText(int c, int r)
{
    for (const OverlayText &t : OVERLAY_TEXT)
        if (10 * c < t.x + 8 * t.chars && 10 * c + 10 > t.x && 10 * r < t.y + 8 && 10 * r + 10 > t.y)
            return true;
    return false;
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
    Frame(g, '9', 16, 12);
    // posts at the frame's corners, hazard stripes beside its side openings
    for (int c : {0, COLS - 1})
        for (int r : {0, ROWS - 1})
            Set(g, c, r, 'i');
    for (int r : {23, 36}) {
        Set(g, 0, r, 'b');
        Set(g, COLS - 1, r, 'b');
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
        Set(g, c, 0, c % 4 == 0 ? 'e' : 'f');
    for (int r = 0; r < 30; r++)
        Set(g, 0, r, r % 4 == 0 ? 'e' : 'f');
    Box(g, 34, 0, 39, 0, ' '); // openings in the middle of each side
    Box(g, 0, 25, 0, 29, ' ');
    // a ring of glazed tiles round the centre, open on the diagonals
    for (int r = 0; r < 30; r++)
        for (int c = 0; c < 40; c++) {
            float dx = (c + 0.5f - 40) / 1.333f, dy = r + 0.5f - 30;
            float d = std::sqrt(dx * dx + dy * dy);
            float ang = std::atan2(-dy, -dx); // 0..pi/2 in this quarter
            float off = std::fabs(ang - 0.785f);
            if (d >= 13.f && d < 15.f && off >= 0.2f)
                Set(g, c, r, off < 0.3f ? 'e' : 'f'); // gold caps at the ends of each arc
            if (d < 4.2f)
                Set(g, c, r, d < 2.2f ? 'e' : 'g');
        }
    // diamond in each quarter
    for (int r = 0; r < 30; r++)
        for (int c = 0; c < 40; c++) {
            int d = std::abs(c - 20) + std::abs(r - 15);
            if (d == 5 || d == 6)
                Set(g, c, r, '6');
            if (d <= 1)
                Set(g, c, r, 'e');
        }
    // little gold posts between the diamonds and the ring, and on the axes
    for (auto [c, r] : std::vector<std::pair<int, int>>{{30, 5}, {10, 22}, {39, 9}, {22, 29}})
        Box(g, c - 1, r - 1, c, r, 'e');
    // wall segments of ice along the frame
    Box(g, 12, 4, 16, 4, 'c');
    Box(g, 4, 12, 4, 16, 'c');
    Mirror(g);
    ClearStarts(g, 20);
    // The frame in the dark glaze and bronze, so the overlays read over it,
    // and so every tile under their text in any of the four mirror images;
    // a brick there gives way to floor.
    for (int r = 0; r < ROWS; r++)
        for (int c = 0; c < COLS; c++) {
            int cm = COLS - 1 - c, rm = ROWS - 1 - r;
            bool under = UnderText(c, r) || UnderText(cm, r) || UnderText(c, rm) || UnderText(cm, rm);
            if (!under && r != 0 && r != ROWS - 1 && c != 0 && c != COLS - 1)
                continue;
            char &ch = g[r][c];
            ch = ch == 'e' ? 'h' : ch == 'f' || ch == 'c' ? 'd' : ch == '6' ? ' ' : ch;
        }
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
        if (cx + 1 < CW && !seen[cell + 1])
            opts[n++] = 0;
        if (cx > 0 && !seen[cell - 1])
            opts[n++] = 1;
        if (cy + 1 < CH && !seen[cell + CW])
            opts[n++] = 2;
        if (cy > 0 && !seen[cell - CW])
            opts[n++] = 3;
        if (!n) {
            stack.pop_back();
            continue;
        }
        int o = opts[rnd.Below(n)];
        int next = o == 0 ? cell + 1 : o == 1 ? cell - 1 : o == 2 ? cell + CW : cell - CW;
        if (o == 0)
            open_e[cell] = 1;
        if (o == 1)
            open_e[next] = 1;
        if (o == 2)
            open_s[cell] = 1;
        if (o == 3)
            open_s[next] = 1;
        seen[next] = 1;
        stack.push_back(next);
    }
    // extra openings make loops, so a chase never ends in a dead end
    for (int i = 0; i < 7; i++) {
        int cell = rnd.Below(CW * CH);
        if (rnd.Below(2))
            open_e[cell] = 1;
        else
            open_s[cell] = 1;
    }
    // the bot starts straddle two rooms in the right and left columns
    open_s[0 * CW + 7] = 1;
    open_s[4 * CW + 0] = 1;
    // the walls under the info boxes, the status lines and the help give way
    // to floor, so the text there reads over the dark floor
    open_e[0] = open_e[6] = open_e[CW] = open_s[CW] = open_e[2 * CW] = 1;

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
            bool frame = c == 0 || c == COLS - 1 || r == 0 || r == ROWS - 1;
            if (wall)
                g[r][c] = wall_col && wall_row ? (frame ? 'i' : 'a') : frame ? '9' : '8';
        }
    // hazard stripes on the pillars next to each start
    for (auto [c, r] : std::vector<std::pair<int, int>>{{69, 9}, {70, 9}, {9, 59}, {10, 59}})
        Set(g, c, r, 'b');
    ClearStarts(g, 10);
    return g;
}

// Smooth noise over the tile grid, 0..1, repeating every 80 x 60 tiles.
float Noise(float c, float r, float cell, unsigned seed)
{
    return LatticeNoise(c / cell, r / cell, int(COLS / cell), int(ROWS / cell), seed);
}

Grid Cave()
{
    // Solid rock hollowed into caverns joined by winding tunnels. Each hollow
    // has a field that is 1 in its middle and 0 at its edge; the point looked
    // up is pushed about by noise first, so edges meander instead of running
    // in straight lines or true circles.
    struct Hall {
        float c, r, rc, rr;
    };
    const Hall halls[] = {
        {68, 9, 11, 7},  // Red's corner
        {12, 51, 11, 7}, // Green's corner
        {40, 30, 13, 9}, // the great hall
        {14, 14, 8, 7},  {65, 46, 9, 8}, {40, 6, 6, 3.5f}, {40, 54, 6, 3.5f},
    };
    // winding tunnels as chains of points (tile units); -4 and 84 lie beyond
    // the edges so the tunnels there join up when ships wrap round
    const std::vector<std::vector<float>> tunnels = {
        {60, 14, 55, 20, 48, 22}, {32, 38, 26, 44, 20, 47},         {20, 18, 26, 22, 29, 27},
        {51, 34, 56, 40, 60, 42}, {74, 16, 77, 24, 73, 32, 75, 40}, {6, 20, 3, 28, 7, 36, 5, 44},
        {22, 10, 30, 6, 36, 6},   {46, 54, 52, 52, 58, 50},         {-4, 14, 6, 14},
        {74, 12, 84, 14},         {36, 54, 33, 58, 34, 64},         {34, -4, 37, 2},
    };
    const Hall pillars[] = {{34, 28, 2.4f, 2.8f}, {47, 32, 2.6f, 2.2f}, {40, 24, 1.4f, 1.2f},
                            {42, 37, 1.5f, 1.3f}, {65, 46, 2.0f, 1.8f}, {14, 14, 2.0f, 1.7f}};
    Grid g = Blank();
    std::vector<float> open_at(size_t(COLS) * ROWS);
    for (int r = 0; r < ROWS; r++)
        for (int c = 0; c < COLS; c++) {
            float x = c + 0.5f + 3.0f * (Noise(c + 0.5f, r + 0.5f, 8, 11) - 0.5f);
            float y = r + 0.5f + 3.0f * (Noise(c + 0.5f, r + 0.5f, 8, 12) - 0.5f);
            float open = -1;
            for (const Hall &h : halls) {
                float u = (x - h.c) / h.rc, v = (y - h.r) / h.rr;
                open = std::max(open, 1 - u * u - v * v);
            }
            for (const auto &t : tunnels)
                for (size_t i = 0; i + 3 < t.size(); i += 2) {
                    float x0 = t[i], y0 = t[i + 1], dx = t[i + 2] - x0, dy = t[i + 3] - y0;
                    float k = std::clamp(((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy), 0.f, 1.f);
                    float ex = x - (x0 + k * dx), ey = y - (y0 + k * dy);
                    open = std::max(open, 1 - (ex * ex + ey * ey) / (3.1f * 3.1f));
                }
            float rough = Noise(c + 0.5f, r + 0.5f, 2.5f, 2) - 0.5f;
            bool rock = open + 0.35f * rough <= 0;
            for (const Hall &p : pillars) {
                float u = (x - p.c) / p.rc, v = (y - p.r) / p.rr;
                if (u * u + v * v + 0.6f * rough < 1)
                    rock = true;
            }
            g[r][c] = rock ? '1' : ' ';
        }
    ClearStarts(g, 20);
    // Shade the rock by its depth: pale rims where it meets the air, darker
    // and cracked further in, with moss hanging over the floor below and
    // glowing seams deep inside.
    auto air_within = [&](int c, int r, int d) {
        for (int dy = -d; dy <= d; dy++)
            for (int dx = -d; dx <= d; dx++) {
                int rr = r + dy, cc = (c + dx + COLS) % COLS;
                if (rr >= 0 && rr < ROWS && g[rr][cc] == ' ')
                    return true;
            }
        return false;
    };
    Grid out = g;
    for (int r = 0; r < ROWS; r++)
        for (int c = 0; c < COLS; c++) {
            if (g[r][c] == ' ')
                continue;
            float n = Noise(c + 0.5f, r + 0.5f, 3, 5);
            char ch;
            if (air_within(c, r, 1))
                ch = r + 1 < ROWS && g[r + 1][c] == ' ' && n > 0.4f ? '4' : '3';
            else if (air_within(c, r, 3))
                ch = '1';
            else
                ch = n > 0.84f ? '5' : '2';
            out[r][c] = ch;
        }
    // Rock where the overlays write, and a ragged margin round it, lies in
    // deep shadow.
    for (int r = 0; r < ROWS; r++)
        for (int c = 0; c < COLS; c++) {
            if (out[r][c] == ' ')
                continue;
            int reach = int(2.5f * Noise(c + 0.5f, r + 0.5f, 2, 21));
            bool near = false;
            for (int dr = -reach; dr <= reach && !near; dr++)
                for (int dc = -reach; dc <= reach && !near; dc++)
                    near = r + dr >= 0 && r + dr < ROWS && c + dc >= 0 && c + dc < COLS &&
                           UnderText(c + dc, r + dr);
            if (near)
                out[r][c] = '7';
        }
    return out;
}

} // namespace

void MakeMaps()
{
    SaveDataText("Cave.map", Text(Cave()));
    SaveDataText("Empty.map", Text(Empty()));
    SaveDataText("Nice.map", Text(Nice()));
    SaveDataText("Metal.map", Text(Metal()));
}
