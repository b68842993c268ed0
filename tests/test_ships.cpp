// Both ships drawn into the back buffer, rotated to their headings, checked
// against the library's own rotate_sprite of the same picture (angles
// through ftofix: itofix shifts, which is undefined for -1).
#include "tests/fixture.h"


#include "match/movement.h"
#include "match/ships.h"
#include "match/state.h"
#include "base/resources.h"
#include "tests/pixels.h"

namespace {

class Ships : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // Lopsided pictures, large enough that one unit of angle (1/256 of
        // a turn) moves their corners: a body with a long mast on its left.
        red_pic = lopsided(100, 192);
        green_pic = lopsided(100, 92);
        want = create_bitmap(800, 600);
        clear_to_color(buf, 3);
        clear_to_color(want, 3);
        ufo1.kuva = red_pic;
        ufo2.kuva = green_pic;
    }
    void TearDown() override
    {
        destroy_bitmap(red_pic);
        destroy_bitmap(green_pic);
        destroy_bitmap(want);
        GameTest::TearDown();
    }
    static BITMAP *lopsided(int size, int colour)
    {
        BITMAP *b = create_bitmap(size, size);
        clear_to_color(b, 0);
        rectfill(b, size / 3, size / 4, size - 4, size - 1, colour);
        rectfill(b, 2, 0, 4, size - 1, colour + 1);
        return b;
    }
    BITMAP *red_pic = nullptr, *green_pic = nullptr, *want = nullptr;
};

TEST_F(Ships, EachHeadingIsDrawnAtSixteenTimesItsCodeLessOne)
{
    const int angles[16] = {-1, 15, 31, 47, 63, 79, 95, 111, 127, 143, 159, 175, 191, 207, 223, 239};
    for (int code = 0; code < 16; code++) {
        clear_to_color(buf, 3);
        clear_to_color(want, 3);
        ufo1.suunta = code;
        ufo2.suunta = (code + 5) % 16;
        ufo1.x = 100;
        ufo1.y = 200;
        ufo2.x = 500;
        ufo2.y = 300;
        Turn_ships();
        Draw_ships();
        EXPECT_EQ(ufo1.angle, angles[code]);
        EXPECT_EQ(ufo2.angle, angles[(code + 5) % 16]);
        rotate_sprite(want, red_pic, 100, 200, ftofix(angles[code]));
        rotate_sprite(want, green_pic, 500, 300, ftofix(angles[(code + 5) % 16]));
        EXPECT_TRUE(SamePixels(buf, want)) << "code " << code;
    }
}

TEST_F(Ships, HeadingUpLeansOneUnitAnticlockwise)
{
    ufo1.suunta = ylos;
    ufo1.x = ufo1.y = 100;
    ufo2.x = ufo2.y = 300;
    Turn_ships();
    Draw_ships();
    rotate_sprite(want, red_pic, 100, 100, ftofix(0));
    rotate_sprite(want, green_pic, 300, 300, ftofix(-1));
    EXPECT_FALSE(SamePixels(buf, want)); // not upright
    clear_to_color(want, 3);
    rotate_sprite(want, red_pic, 100, 100, ftofix(-1));
    rotate_sprite(want, green_pic, 300, 300, ftofix(-1));
    EXPECT_TRUE(SamePixels(buf, want));
}

TEST_F(Ships, GreenIsDrawnOverRed)
{
    ufo1.suunta = ufo2.suunta = oikea;
    ufo1.x = 200;
    ufo2.x = 240;
    ufo1.y = ufo2.y = 200;
    Turn_ships();
    Draw_ships();
    rotate_sprite(want, red_pic, 200, 200, ftofix(63));
    rotate_sprite(want, green_pic, 240, 200, ftofix(63));
    EXPECT_TRUE(SamePixels(buf, want));
    // Inside both bodies the colour is Green's.
    EXPECT_EQ(getpixel(buf, 260, 260), 92);
    EXPECT_EQ(getpixel(buf, 220, 260), 192);
}

TEST_F(Ships, CloakedShipLeavesTheArenaShowing)
{
    ufo1.kuva = Cloaking;
    ufo1.x = ufo1.y = 100;
    ufo1.suunta = alaoi_2;
    ufo2.x = 700;
    ufo2.y = 500;
    Turn_ships();
    Draw_ships();
    rotate_sprite(want, Cloaking, 100, 100, ftofix(111));
    rotate_sprite(want, green_pic, 700, 500, ftofix(-1));
    EXPECT_TRUE(SamePixels(buf, want));
    for (int y = 90; y < 140; y++)
        for (int x = 90; x < 140; x++)
            ASSERT_EQ(getpixel(buf, x, y), 3) << x << "," << y;
}

// A ship half over an edge is cut off there; nothing of it shows on the far side.
TEST_F(Ships, ShipOverAnEdgeIsClipped)
{
    ufo1.x = -20;
    ufo1.y = 580;
    ufo1.suunta = ylaoikea;
    ufo2.x = 790;
    ufo2.y = -20;
    ufo2.suunta = alas;
    Turn_ships();
    Draw_ships();
    // The library drawing the same on a canvas 100 pixels larger on every
    // side (its rotate_sprite is undefined for positions below 0).
    BITMAP *wide = create_bitmap(1000, 800);
    clear_to_color(wide, 3);
    rotate_sprite(wide, red_pic, -20 + 100, 580 + 100, ftofix(31));
    rotate_sprite(wide, green_pic, 790 + 100, -20 + 100, ftofix(127));
    blit(wide, want, 100, 100, 0, 0, 800, 600);
    destroy_bitmap(wide);
    EXPECT_TRUE(SamePixels(buf, want));
    auto untouched = [](int x0, int y0, int x1, int y1) {
        for (int y = y0; y <= y1; y++)
            for (int x = x0; x <= x1; x++)
                if (getpixel(buf, x, y) != 3)
                    return false;
        return true;
    };
    EXPECT_FALSE(untouched(0, 500, 99, 599)); // Red in its corner
    EXPECT_FALSE(untouched(700, 0, 799, 99)); // Green in its corner
    EXPECT_TRUE(untouched(0, 0, 39, 39));     // where either would show if wrapped
    EXPECT_TRUE(untouched(760, 560, 799, 599));
}

} // namespace
