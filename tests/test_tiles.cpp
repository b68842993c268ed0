// The tile corners, the walls made from the tile codes and the arena
// background drawn from the wall pictures.
#include "tests/fixture.h"

#include <string>

#include "arena/mapfile.h"
#include "arena/tiles.h"
#include "match/state.h"
#include "base/resources.h"
#include "tests/pixels.h"

namespace {

class Tiles : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        want = create_bitmap(800, 600);
        clear_to_color(want, 0);
        clear_to_color(The_map, 77);
    }
    void TearDown() override
    {
        destroy_bitmap(want);
        GameTest::TearDown();
    }
    // Loads a map written as rows of text (rows not given are empty).
    static void load(const std::string &text)
    {
        MAP = TextStream(text);
        LoadMap();
        MapProgram();
    }
    // Marks a wall of texture object `object` at (row, col) in the expected
    // background: the stand-in textures are 10 x 10 of one colour.
    void wall(int row, int col, int object)
    {
        rectfill(want, col * 10, row * 10, col * 10 + 9, row * 10 + 9, FakeColour(textures, object));
    }
    BITMAP *want = nullptr;
};

std::string row_text(const std::string &start)
{
    return start + std::string(80 - start.size(), ' ');
}

TEST(TileCorners, EveryTileSitsOnItsTenPixelSquare)
{
    Headless(); // builds the corners, once
    for (int row = 0; row < MAP_ROWS; row++)
        for (int col = 0; col < MAP_COLS; col++) {
            ASSERT_EQ(Px[row][col], 10 * col) << row << "," << col;
            ASSERT_EQ(Py[row][col], 10 * row) << row << "," << col;
        }
    EXPECT_EQ(Px[59][79], 790);
    EXPECT_EQ(Py[59][79], 590);
    EXPECT_EQ(Pyedel, 600);
}

TEST_F(Tiles, CodesOneToEighteenAreWallsWithTheirPictures)
{
    // Row 0: "1", "9", "a", "i", ":", "B", a space, "0", "C", "#", "j", a byte above 127.
    // Row 59 ends in a wall in the last corner.
    std::string text = row_text("19ai:B 0C#j\xc8") + "\n";
    for (int row = 1; row < 59; row++)
        text += row_text("") + "\n";
    text += std::string(79, '.') + "5\n";
    for (auto &row : palik)
        for (BITMAP *&p : row)
            p = Cloaking; // a picture no map gives
    load(text);

    struct {
        int col, object;
    } walls[] = {{0, 0}, {1, 8}, {2, 9}, {3, 17}, {4, 9}, {5, 17}};
    int solid = 0;
    for (const auto &row : palikka)
        for (int cell : row)
            solid += cell;
    EXPECT_EQ(solid, 7);
    for (const auto &w : walls) {
        EXPECT_EQ(palikka[0][w.col], 1) << "col " << w.col;
        EXPECT_EQ(palik[0][w.col], Bmp(textures, w.object)) << "col " << w.col;
        wall(0, w.col, w.object);
    }
    EXPECT_EQ(palikka[59][79], 1);
    EXPECT_EQ(palik[59][79], Bmp(textures, 4));
    wall(59, 79, 4);
    // Empty tiles: code 0 gets the empty picture, other codes keep theirs.
    EXPECT_EQ(palik[0][6], Bmp(textures, TEX_EMPTY));
    EXPECT_EQ(palik[0][7], Bmp(textures, TEX_EMPTY));
    for (int col = 8; col < 12; col++)
        EXPECT_EQ(palik[0][col], Cloaking) << "col " << col;
    EXPECT_EQ(palik[59][0], Cloaking);
    EXPECT_TRUE(SamePixels(The_map, want));
}

// Pictures are masked and drawn row by row: a picture larger than its tile
// is covered by the tiles after it, except where their pixels are colour 0.
TEST_F(Tiles, LargerPicturesAreOverlaidInReadingOrder)
{
    BITMAP *big = create_bitmap(20, 20);
    clear_to_color(big, 40);
    vline(big, 3, 0, 19, 0); // a see-through column
    BITMAP *holed = create_bitmap(10, 10);
    clear_to_color(holed, 41);
    putpixel(holed, 5, 5, 0);
    void *saved[2] = {textures[0].dat, textures[1].dat};
    textures[0].dat = big;
    textures[1].dat = holed;

    load(row_text("12") + "\n" + row_text("2") + "\n");

    textures[0].dat = saved[0];
    textures[1].dat = saved[1];
    EXPECT_EQ(getpixel(The_map, 3, 15), 41);  // tile (1, 0) over big's see-through column
    EXPECT_EQ(getpixel(The_map, 5, 15), 40);  // through tile (1, 0)'s hole: big shows
    EXPECT_EQ(getpixel(The_map, 15, 15), 40); // big's lower right: tile (1, 1) is empty
    EXPECT_EQ(getpixel(The_map, 12, 2), 41);  // tile (0, 1) over big
    EXPECT_EQ(getpixel(The_map, 15, 5), 40);  // through tile (0, 1)'s hole: big shows
    EXPECT_EQ(getpixel(The_map, 5, 5), 40);
    EXPECT_EQ(getpixel(The_map, 3, 5), 0);   // through big's column: colour 0
    EXPECT_EQ(getpixel(The_map, 5, 12), 41); // tile (1, 0) over big
    EXPECT_EQ(getpixel(The_map, 20, 5), 0);
    destroy_bitmap(big);
    destroy_bitmap(holed);
}

TEST_F(Tiles, NewMapLeavesNothingOfTheOldOne)
{
    std::string full;
    for (int row = 0; row < MAP_ROWS; row++)
        full += std::string(80, '5') + "\n";
    load(full);
    for (const auto &row : palikka)
        for (int cell : row)
            ASSERT_EQ(cell, 1);
    EXPECT_EQ(getpixel(The_map, 400, 300), FakeColour(textures, 4));

    load(row_text("    3") + "\n");
    int solid = 0;
    for (const auto &row : palikka)
        for (int cell : row)
            solid += cell;
    EXPECT_EQ(solid, 1);
    EXPECT_EQ(palikka[0][4], 1);
    wall(0, 4, 2);
    EXPECT_TRUE(SamePixels(The_map, want));

    load("");
    for (const auto &row : palikka)
        for (int cell : row)
            ASSERT_EQ(cell, 0);
    clear_to_color(want, 0);
    EXPECT_TRUE(SamePixels(The_map, want));
}

} // namespace
