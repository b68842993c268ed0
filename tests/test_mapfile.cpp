// Reading map files into the tile codes: line ends, short and long files,
// Ctrl-Z, what each character means, and what happens to the streams.
#include "tests/fixture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "arena/mapfile.h"
#include "arena/tiles.h"
#include "match/setup.h"
#include "match/state.h"
#include "shell/dialogs.h"
#include "base/resources.h"

namespace {

class MapFile : public GameTest {
protected:
    // Loads text as the current map; kehveli starts full of a code no map
    // gives, so every cell LoadMap leaves alone shows.
    static void load(const std::string &text)
    {
        for (auto &row : kehveli)
            for (int &cell : row)
                cell = 12345;
        MAP = TextStream(text);
        LoadMap();
    }
    // The cells after the first `filled` in reading order all hold -49.
    static bool empty_from(int filled)
    {
        for (int i = filled; i < MAP_ROWS * MAP_COLS; i++)
            if (kehveli[i / MAP_COLS][i % MAP_COLS] != -49)
                return false;
        return true;
    }
};

// A map using every kind of character, 80 to a line.
std::string pattern_line(int row)
{
    static const std::string chars = "0123456789abcdefghi :;<=>?@AB.#xZ";
    std::string line;
    for (int col = 0; col < MAP_COLS; col++)
        line += chars[(row * 7 + col * 3) % chars.size()];
    return line;
}

TEST_F(MapFile, LineEndsTakeNoCell)
{
    std::string bare, lf, crlf;
    for (int row = 0; row < MAP_ROWS; row++) {
        bare += pattern_line(row);
        lf += pattern_line(row) + "\n";
        crlf += pattern_line(row) + "\r\n";
    }
    load(bare);
    int want[MAP_ROWS][MAP_COLS];
    memcpy(want, kehveli, sizeof want);
    EXPECT_EQ(want[0][0], 0);    // "0"
    EXPECT_EQ(want[0][1], 3);    // "3"
    EXPECT_EQ(want[1][0], 7);    // "7"
    EXPECT_EQ(want[59][79], 13); // "="
    for (const std::string *text : {&lf, &crlf}) {
        load(*text);
        EXPECT_EQ(memcmp(want, kehveli, sizeof want), 0);
    }
    // Line ends anywhere, even in runs, change nothing either.
    std::string scattered;
    for (size_t i = 0; i < bare.size(); i++) {
        scattered += bare[i];
        if (i % 37 == 0)
            scattered += "\r\r\n";
        if (i % 101 == 0)
            scattered += "\n\n";
    }
    load(scattered);
    EXPECT_EQ(memcmp(want, kehveli, sizeof want), 0);
}

TEST_F(MapFile, ShortFilesLeaveTheRestEmpty)
{
    struct {
        const char *name;
        std::string text;
        int filled;
    } cases[] = {
        {"empty file", "", 0},
        {"only line ends", "\r\n\n\r\r\n", 0},
        {"CR alone inside a line", "1\r2", 2},
        {"one line", std::string(80, '5') + "\n", 80},
    };
    for (const auto &c : cases) {
        load(c.text);
        EXPECT_TRUE(empty_from(c.filled)) << c.name;
        for (int i = 0; i < c.filled; i++)
            EXPECT_NE(kehveli[0][i], -49) << c.name << " cell " << i;
    }
    load("1\r2");
    EXPECT_EQ(kehveli[0][0], 1);
    EXPECT_EQ(kehveli[0][1], 2);
}

TEST_F(MapFile, CtrlZEndsTheText)
{
    load(std::string(1000, '3') + "\x1a" + std::string(4000, '4'));
    EXPECT_EQ(kehveli[11][79], 3);
    EXPECT_EQ(kehveli[12][39], 3);
    EXPECT_EQ(kehveli[12][40], -49);
    EXPECT_TRUE(empty_from(1000));
}

// One character too many on the first line moves every later cell one
// place on, and the file's last character is never read.
TEST_F(MapFile, LongLineShiftsEveryLaterCell)
{
    std::string text = std::string(80, '1') + "2\n";
    for (int row = 1; row < MAP_ROWS; row++)
        text += std::string(79, '3') + (row == MAP_ROWS - 1 ? "9" : "4") + "\n";
    load(text);
    for (int col = 0; col < MAP_COLS; col++)
        EXPECT_EQ(kehveli[0][col], 1);
    EXPECT_EQ(kehveli[1][0], 2);
    EXPECT_EQ(kehveli[1][1], 3);
    for (int row = 2; row < MAP_ROWS; row++) {
        EXPECT_EQ(kehveli[row][0], 4) << "row " << row;
        EXPECT_EQ(kehveli[row][79], 3) << "row " << row;
    }
}

TEST_F(MapFile, WhatEachCharacterGives)
{
    struct {
        unsigned char ch;
        int code;
    } cases[] = {
        {' ', 0},    {'0', 0},  {'1', 1},    {'9', 9},    {'a', 10},  {'h', 17}, {'i', 18}, {':', 10},
        {';', 11},   {'<', 12}, {'=', 13},   {'>', 14},   {'?', 15},  {'@', 16}, {'A', 17}, {'B', 18},
        {'\t', -39}, {'.', -2}, {'#', -13},  {'/', -1},   {'C', 19},  {'Z', 42}, {'j', 58}, {'z', 74},
        {0, -48},    {127, 79}, {128, -176}, {196, -108}, {255, -49},
    };
    std::string text;
    for (const auto &c : cases)
        text += static_cast<char>(c.ch);
    load(text);
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++)
        EXPECT_EQ(kehveli[0][i], cases[i].code) << "character " << int(cases[i].ch);
    EXPECT_TRUE(empty_from(sizeof cases / sizeof cases[0]));
}

// A stream that counts the characters taken from it and its closes; without
// a buffer, so that every character taken is one the reader asked for.
struct Counted {
    std::string text;
    size_t taken = 0;
    int closes = 0;
};

FILE *CountingStream(Counted &c)
{
    cookie_io_functions_t io = {};
    io.read = [](void *cookie, char *out, size_t size) -> ssize_t {
        auto *k = static_cast<Counted *>(cookie);
        size_t n = std::min(size, k->text.size() - k->taken);
        memcpy(out, k->text.data() + k->taken, n);
        k->taken += n;
        return static_cast<ssize_t>(n);
    };
    io.close = [](void *cookie) {
        static_cast<Counted *>(cookie)->closes++;
        return 0;
    };
    FILE *f = fopencookie(&c, "r", io);
    setvbuf(f, nullptr, _IONBF, 0);
    return f;
}

// A text editor's UTF-8 byte-order mark at the very start is skipped: each
// arena plays as the same arena without it. Cut short, or anywhere else,
// its bytes are cells like any others.
TEST_F(MapFile, ByteOrderMarkAtTheStartIsSkipped)
{
    const std::string bom = "\xEF\xBB\xBF";
    for (const char *name : {"Cave.map", "Empty.map", "Nice.map", "Metal.map"}) {
        SCOPED_TRACE(name);
        FILE *f = fopen((std::string(VENNAROIKKA_DATA_DIR) + "/" + name).c_str(), "rb");
        ASSERT_NE(f, nullptr);
        std::string text;
        for (int ch; (ch = getc(f)) != EOF;)
            text += char(ch);
        fclose(f);
        load(text);
        int want[MAP_ROWS][MAP_COLS];
        memcpy(want, kehveli, sizeof want);
        load(bom + text);
        EXPECT_EQ(memcmp(want, kehveli, sizeof want), 0);
    }
    std::string lf;
    for (int row = 0; row < MAP_ROWS; row++)
        lf += pattern_line(row) + "\n";
    load(lf);
    int want[MAP_ROWS][MAP_COLS];
    memcpy(want, kehveli, sizeof want);
    for (const std::string &start : std::vector<std::string>{"\xEF", "\xEF\xBB", "\xEF\xBB\xBE", "\xEF\xBB\n",
                                                             "\n" + bom, "\xBB\xBF", bom + bom}) {
        load(start + lf);
        std::string cells = start.substr(start.rfind(bom, 0) == 0 ? 3 : 0);
        cells.erase(std::remove(cells.begin(), cells.end(), '\n'), cells.end());
        for (size_t i = 0; i < cells.size(); i++)
            EXPECT_EQ(kehveli[0][i], static_cast<signed char>(cells[i]) - '0') << "cell " << i;
        EXPECT_EQ(kehveli[0][cells.size()], want[0][0]);
        EXPECT_EQ(kehveli[59][79], want[59][79 - cells.size()]);
    }
}

// The reader stops at its 4,800th cell or at the end of text and takes
// nothing more, then closes the stream once.
TEST_F(MapFile, ReadsNothingPastTheLastCellOrTheEnd)
{
    std::string lines;
    for (int row = 0; row < MAP_ROWS; row++)
        lines += std::string(80, '2') + "\r\n";
    struct {
        const char *name;
        std::string text;
        size_t taken;
    } cases[] = {
        {"4,800 cells and more", std::string(4800, '1') + "999", 4800},
        {"60 lines, CR LF", lines, 4800 + 59 * 2},
        {"Ctrl-Z as the 1,001st cell", std::string(1000, '1') + "\x1a" + "555", 1001},
        {"Ctrl-Z after line ends", "1\n\r\x1a\n5", 4},
        {"empty", "", 0},
    };
    for (const auto &c : cases) {
        Counted counted{c.text};
        MAP = CountingStream(counted);
        LoadMap();
        EXPECT_EQ(counted.taken, c.taken) << c.name;
        EXPECT_EQ(counted.closes, 1) << c.name;
        EXPECT_EQ(MAP, nullptr) << c.name;
    }
}

// The stream read is closed and forgotten in its map slot too, so the menu
// reopens it and nothing closes it twice; the other slots are left alone.
TEST_F(MapFile, TheStreamReadIsClosedAndForgotten)
{
    MapStreams("7", "8", "9", "6");
    FILE *others[] = {map00, map01, map03};
    arena_choice = 2;
    Mika_Rata();
    ASSERT_EQ(MAP, map02);
    LoadMap();
    EXPECT_EQ(kehveli[0][0], 9);
    EXPECT_EQ(MAP, nullptr);
    EXPECT_EQ(map02, nullptr);
    EXPECT_EQ(map00, others[0]);
    EXPECT_EQ(map01, others[1]);
    EXPECT_EQ(map03, others[2]);
    EXPECT_EQ(getc(map01), '8'); // still open, still at its start
}

// A map file that could not be reopened: an arena without walls, and
// nothing read or closed.
TEST_F(MapFile, NoStreamGivesAnEmptyArena)
{
    FILE *other = TextStream("1111");
    map01 = other;
    MAP = nullptr;
    for (auto &row : kehveli)
        for (int &cell : row)
            cell = 5;
    LoadMap();
    EXPECT_TRUE(empty_from(0));
    EXPECT_EQ(map01, other);
    EXPECT_EQ(getc(map01), '1');
    // Read twice in a row (a second match on the same removed file).
    LoadMap();
    EXPECT_TRUE(empty_from(0));
}

} // namespace
