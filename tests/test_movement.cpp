// The shared step of every mover, the wrap at the arena edges, and the
// steering keys of both ships.
#include "tests/fixture.h"

#include "match/controls.h"
#include "match/loop.h"
#include "match/movement.h"
#include "match/state.h"
#include "base/resources.h"
#include "tests/steps.h"
#include "tests/pixels.h"

namespace {

// Both step routines are driven through globals: the test loads S, N, X and Y, calls one, and
// reads X and Y back. S and N must come out unchanged, because the backward half reuses them
// without loading them again.
TEST(Step, EveryHeadingAtEverySpeedForwardAndBackward)
{
    for (const StepRow &r : step_table) {
        // One row for each speed: the speed itself, then the x and y change the table gives for
        // it. The same row serves the backward step, which must be its exact negative.
        const int want[3][3] = {{2, r.dx2, r.dy2}, {3, r.dx3, r.dy3}, {4, r.dx4, r.dy4}};
        for (const auto &w : want) {
            S = r.code;
            N = w[0];
            X = 400;
            Y = 300;
            Ohjus_suunta();
            EXPECT_EQ(X, 400 + w[1]) << "code " << r.code << " speed " << w[0];
            EXPECT_EQ(Y, 300 + w[2]) << "code " << r.code << " speed " << w[0];
            EXPECT_EQ(S, r.code);
            EXPECT_EQ(N, w[0]);

            // The forward step has moved X and Y, so both go back to the start before the backward
            // step is measured.
            X = 400;
            Y = 300;
            Ohjus_pakki();
            EXPECT_EQ(X, 400 - w[1]) << "back, code " << r.code << " speed " << w[0];
            EXPECT_EQ(Y, 300 - w[2]) << "back, code " << r.code << " speed " << w[0];
            EXPECT_EQ(S, r.code);
            EXPECT_EQ(N, w[0]);
        }
    }
}

// Places from -20 to 800 across and -20 to 600 down stay as they are. One past either end lands on
// the opposite end, and each axis is handled by itself: (801, -21) becomes (-20, 600).
TEST(Step, WrapAtEveryEdge)
{
    struct {
        int x, y, wx, wy;
    } cases[] = {
        {800, 600, 800, 600}, // the last places inside
        {-20, -20, -20, -20}, {801, 300, -20, 300}, {-21, 300, 800, 300}, {400, 601, 400, -20},
        {400, -21, 400, 600}, {850, 650, -20, -20}, // far over: still exactly -20, never wrapped twice
        {-60, -60, 800, 600}, {801, -21, -20, 600},
    };
    for (const auto &c : cases) {
        S = alas;
        N = 2;
        X = c.x;
        Y = c.y;
        Missile_return();
        EXPECT_EQ(X, c.wx) << c.x << "," << c.y;
        EXPECT_EQ(Y, c.wy) << c.x << "," << c.y;
        EXPECT_EQ(S, alas);
        EXPECT_EQ(N, 2);
    }
}

TEST(Step, StepsOverTheEdgeComeBackOnTheOtherSide)
{
    // Each row is one step at speed 2 followed by the wrap. Heading oikea from 799 gives 801,
    // which is outside and becomes -20; from 798 it gives 800, the last place inside, which stays.
    // With back set, heading vasen from 799 also reaches 801.
    struct {
        int code, x, y;
        bool back;
        int wx, wy;
    } cases[] = {
        {oikea, 799, 300, false, -20, 300}, {vasen, -19, 300, false, 800, 300},
        {vasen, 799, 300, true, -20, 300},  {alas, 400, 599, false, 400, -20},
        {ylos, 400, -19, false, 400, 600},  {ylaoikea, 799, -19, false, -20, 600},
        {oikea, 798, 300, false, 800, 300},
    };
    for (const auto &c : cases) {
        S = c.code;
        N = 2;
        X = c.x;
        Y = c.y;
        c.back ? Ohjus_pakki() : Ohjus_suunta();
        Missile_return();
        EXPECT_EQ(X, c.wx) << "code " << c.code << " from " << c.x << "," << c.y;
        EXPECT_EQ(Y, c.wy) << "code " << c.code << " from " << c.x << "," << c.y;
    }
}

// The steering step as a pass runs it: the controls are read first.
static void read_and_steer()
{
    Read_controls();
    Nappaimet();
}

class Steering : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        ufo1.kuva = Bmp(ship, SHIP_RED_UFO);
        ufo2.kuva = Bmp(ship, SHIP_GREEN_UFO);
        // With both speeds at 2, a straight thrust or reverse moves a ship by exactly 2 pixels,
        // which the expected positions below count on.
        ufo1.nopeus = ufo2.nopeus = 2;
        start();
    }
    // Both ships at their places, every key up.
    static void start()
    {
        // The key array is global, so a key held by an earlier case would still steer the ships in
        // the next one.
        for (int i = 0; i < KEY_MAX; i++)
            key[i] = 0;
        place(ufo1, 600, 100, alas);
        place(ufo2, 100, 400, ylos);
    }
    static void place(alus &ufo, int x, int y, int suunta)
    {
        // The saved position starts equal to the current one, so a later difference between them
        // comes from a move made by the test.
        ufo.x = ufo.edel_x = x;
        ufo.y = ufo.edel_y = y;
        ufo.suunta = suunta;
    }
};

// Which key does what to which ship, with the turn gates open.
TEST_F(Steering, EachKeyMovesOnlyItsOwnShip)
{
    struct {
        int k;
        int suunta1, x1, y1, suunta2, x2, y2;
    } cases[] = {
        {KEY_RIGHT, alas_2, 600, 100, ylos, 100, 400}, {KEY_LEFT, alaoi_2, 600, 100, ylos, 100, 400},
        {KEY_UP, alas, 600, 102, ylos, 100, 400},      {KEY_DOWN, alas, 600, 98, ylos, 100, 400},
        {KEY_D, alas, 600, 100, ylos_2, 100, 400},     {KEY_A, alas, 600, 100, ylavas_2, 100, 400},
        {KEY_W, alas, 600, 100, ylos, 100, 398},       {KEY_S, alas, 600, 100, ylos, 100, 402},
        {KEY_ENTER, alas, 600, 100, ylos, 100, 400},
    };
    for (const auto &c : cases) {
        start();
        // A turn sets its gate back to 0 and start() leaves the gates alone, so they are opened
        // again for every key.
        kaantya = kaantya2 = 5;
        key[c.k] = 1;
        read_and_steer();
        EXPECT_EQ(ufo1.suunta, c.suunta1) << "key " << c.k;
        EXPECT_EQ(ufo1.x, c.x1) << "key " << c.k;
        EXPECT_EQ(ufo1.y, c.y1) << "key " << c.k;
        EXPECT_EQ(ufo2.suunta, c.suunta2) << "key " << c.k;
        EXPECT_EQ(ufo2.x, c.x2) << "key " << c.k;
        EXPECT_EQ(ufo2.y, c.y2) << "key " << c.k;
    }
}

TEST_F(Steering, HeadingWrapsBothWays)
{
    struct {
        int start, k, want;
    } cases[] = {
        {ylavas_2, KEY_RIGHT, ylos},
        {ylos, KEY_LEFT, ylavas_2},
        {ylavas_2, KEY_D, ylos},
        {ylos, KEY_A, ylavas_2},
    };
    for (const auto &c : cases) {
        ufo1.suunta = ufo2.suunta = c.start;
        kaantya = kaantya2 = 5;
        key[c.k] = 1;
        read_and_steer();
        // start() is not called between these cases. If KEY_RIGHT stayed down, it would cancel
        // KEY_LEFT in the next case and the heading would not change.
        key[c.k] = 0;
        const alus &turned = (c.k == KEY_RIGHT || c.k == KEY_LEFT) ? ufo1 : ufo2;
        EXPECT_EQ(turned.suunta, c.want) << "key " << c.k;
    }
}

// Through the real pass, which opens the gates one step each frame.
TEST_F(Steering, HeldTurnKeyTurnsEveryFifthPassAndRoundInEighty)
{
    key[KEY_RIGHT] = 1;
    key[KEY_A] = 1;
    // A gate counts up by one each pass and a turn puts it back to 0. After pass 4 it stands at 4
    // with the heading unchanged; pass 5 turns the ship one heading and leaves 0. Sixteen such
    // turns, 80 passes, make the full circle.
    for (int pass = 1; pass <= 80; pass++) {
        ASSERT_TRUE(NewGame_pass());
        EXPECT_EQ(ufo1.suunta, (alas + pass / 5) % 16) << "pass " << pass;
        EXPECT_EQ(ufo2.suunta, (16 - pass / 5) % 16) << "pass " << pass;
        EXPECT_EQ(kaantya, pass % 5) << "pass " << pass;
    }
    EXPECT_EQ(ufo1.suunta, alas);
    EXPECT_EQ(ufo2.suunta, ylos);
}

TEST_F(Steering, KeyOnAnOpenGateTurnsAtOnceOnAClosedOneIsForgotten)
{
    for (int pass = 0; pass < 20; pass++)
        ASSERT_TRUE(NewGame_pass());
    key[KEY_RIGHT] = 1;
    ASSERT_TRUE(NewGame_pass());
    EXPECT_EQ(ufo1.suunta, alas_2);
    EXPECT_EQ(kaantya, 0);

    // Tapped for three passes while the gate is shut, then let go.
    for (int pass = 0; pass < 3; pass++)
        ASSERT_TRUE(NewGame_pass());
    key[KEY_RIGHT] = 0;
    for (int pass = 0; pass < 10; pass++)
        ASSERT_TRUE(NewGame_pass());
    // The gate went 1, 2, 3 while the key was held and on to 13 in the ten passes after. It passed
    // 5 on the way without a turn, so an early press is not stored.
    EXPECT_EQ(ufo1.suunta, alas_2);
    EXPECT_EQ(kaantya, 13);
}

// One opening of the gate has to serve both keys. If the first turn shut it against the second,
// the ship would end one heading off.
TEST_F(Steering, BothTurnKeysCancelButCloseTheGate)
{
    kaantya = kaantya2 = 9;
    key[KEY_RIGHT] = key[KEY_LEFT] = key[KEY_A] = key[KEY_D] = 1;
    read_and_steer();
    EXPECT_EQ(ufo1.suunta, alas);
    EXPECT_EQ(ufo2.suunta, ylos);
    EXPECT_EQ(kaantya, 0);
    EXPECT_EQ(kaantya2, 0);
}

TEST_F(Steering, TurnComesBeforeThrust)
{
    kaantya = 5;
    key[KEY_RIGHT] = key[KEY_UP] = 1;
    read_and_steer();
    EXPECT_EQ(ufo1.suunta, alas_2);
    // The thrust already follows the new heading, whose step at speed 2 is (-1, 2). Thrust before
    // turn would have left the ship at (600, 102).
    EXPECT_EQ(ufo1.x, 599);
    EXPECT_EQ(ufo1.y, 102);
}

// Thrust and reverse together: back where it began, but the saved position
// is the one after the forward step, which a collision would restore.
TEST_F(Steering, ThrustAndReverseTogether)
{
    // In the second row 799 steps to 801 and wraps to -20, which is saved; the reverse step then
    // gives -22, which wraps to 800. So beside an edge the ship can end one pixel from where it
    // began.
    struct {
        int x, y, suunta;
        int wx, wy, edel_x, edel_y;
    } cases[] = {
        {400, 300, ylaoikea, 400, 300, 402, 298},
        {799, 300, oikea, 800, 300, -20, 300}, // forward wraps, backward does not
        {-20, 300, oikea, -20, 300, -18, 300},
    };
    for (const auto &c : cases) {
        place(ufo1, c.x, c.y, c.suunta);
        key[KEY_UP] = key[KEY_DOWN] = 1;
        read_and_steer();
        EXPECT_EQ(ufo1.x, c.wx) << "from " << c.x;
        EXPECT_EQ(ufo1.y, c.wy) << "from " << c.x;
        EXPECT_EQ(ufo1.edel_x, c.edel_x) << "from " << c.x;
        EXPECT_EQ(ufo1.edel_y, c.edel_y) << "from " << c.x;
    }
}

TEST_F(Steering, StandingShipKeepsThePlaceBeforeItsLastMove)
{
    key[KEY_W] = 1;
    read_and_steer();
    read_and_steer();
    key[KEY_W] = 0;
    // A pass without thrust must not refresh the saved position. The ship went 400, 398, 396, and
    // 398 has to survive this third call.
    read_and_steer();
    EXPECT_EQ(ufo2.y, 396);
    EXPECT_EQ(ufo2.edel_y, 398);
    EXPECT_EQ(ufo2.edel_x, 100);
}

TEST_F(Steering, GreenKeysDoNothingInABotMatch)
{
    Boot = 1;
    kaantya2 = 7;
    key[KEY_W] = key[KEY_A] = key[KEY_S] = key[KEY_D] = 1;
    key[KEY_UP] = 1;
    read_and_steer();
    EXPECT_EQ(ufo2.x, 100);
    EXPECT_EQ(ufo2.y, 400);
    // W and S together would bring y back to 400 anyway, but the forward step would have saved
    // 398. The untouched gate shows the same for A and D, whose turns would also cancel.
    EXPECT_EQ(ufo2.edel_y, 400);
    EXPECT_EQ(ufo2.suunta, ylos);
    EXPECT_EQ(kaantya2, 7);
    EXPECT_EQ(ufo1.y, 102); // Red is still steered
}

// The ships are drawn before the keys are read: the screen shows where the
// ship was when the pass began.
TEST_F(Steering, PassShowsTheShipWhereThePreviousPassLeftIt)
{
    // Red as the library draws it at (600, y) on an empty arena, compared
    // with the screen around Red.
    auto shows_red_at = [](int y) {
        BITMAP *want = create_bitmap(800, 600);
        clear_to_color(want, 0);
        // The library counts 256 angle units to a circle, so each of the 16 headings is 16 units.
        // The picture must be drawn at the very angle the game uses, or the pixels would differ.
        rotate_sprite(want, ufo1.kuva, 600, y, ftofix(alas * 16 - 1));
        ::testing::AssertionResult same = SamePixels(screen, want, 590, 80, 640, 140);
        // The result is held in a variable so that the bitmap can be freed before returning.
        destroy_bitmap(want);
        return same;
    };
    key[KEY_UP] = 1;
    // After the first pass the ship is at 102 while the screen still shows it at 100. The check
    // that 102 does not match proves that the comparison can tell the two places apart.
    for (int pass = 0; pass < 3; pass++) {
        ASSERT_TRUE(NewGame_pass());
        EXPECT_EQ(ufo1.y, 102 + 2 * pass);
        EXPECT_TRUE(shows_red_at(100 + 2 * pass)) << "pass " << pass;
        EXPECT_FALSE(shows_red_at(102 + 2 * pass)) << "pass " << pass;
    }
}

} // namespace
