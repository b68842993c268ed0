// Firing, flight and expiry of missiles and phasers, and the cloak, through
// real passes of the frame loop.
#include "tests/fixture.h"

#include <algorithm>

#include "arena/tiles.h"
#include "match/loop.h"
#include "match/weapons.h"
#include "base/resources.h"

namespace {

// Sets keys, counters and shot slots by hand, runs whole passes of the game, then reads the slots,
// the sound log and the back buffer. In each group viuh marks a slot in flight, while the count
// for the whole group is ammuttu in slot 0, so the two have to be kept in step. The counters
// laskuri, laskuri2, laskuri3 and laskuri4 belong to Red's missiles, Green's missiles, Red's
// phasers and Green's phasers; the tests set them to 1000 so that a held key fires in the very
// next pass. The state is global, so tests that loop over cases call ResetGame before each one.
class Weapons : public GameTest {};

// Counts from the viuh flags alone, which makes it an independent check on the stored ammuttu. It
// is a template because missiles and phasers are different types; callers pass 8 slots for
// missiles and 15 for phasers.
template <typename Slot> int InFlight(const Slot *group, int slots)
{
    int n = 0;
    for (int i = 0; i < slots; i++)
        n += group[i].viuh == 1;
    return n;
}

// Both ends are included when the step lands on them: Steps(50, 250, 50) gives 50, 100, 150, 200,
// 250.
std::vector<int> Steps(int first, int last, int step)
{
    std::vector<int> v;
    for (int p = first; p <= last; p += step)
        v.push_back(p);
    return v;
}

// Appends without sorting, so the result is in pass order only if b starts after a ends.
std::vector<int> Join(std::vector<int> a, const std::vector<int> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(Weapons, HeldKeysFireAtTheirCadenceUpToCapacity)
{
    StartTwoPlayer(0, 9); // Red_Ufo carries 5 missiles, Killer 7
    ufo1.pan = 40;
    ufo1.pitch = 900;
    ufo2.pan = 200;
    ufo2.pitch = 1100;
    key[KEY_ENTER] = key[KEY_L] = key[KEY_TAB] = key[KEY_Q] = 1;
    // [side][0 missile, 1 phaser, 2 shot end]
    std::vector<int> seen[2][3];
    for (int pass = 1; pass <= 800; pass++) {
        size_t before = sounds.size();
        ASSERT_TRUE(NewGame_pass());
        for (size_t i = before; i < sounds.size(); i++) {
            const SoundCall &s = sounds[i];
            // The sound log does not name the ship, so the different pans set above tell the sides
            // apart.
            int side = s.pan == 40 ? 0 : 1;
            EXPECT_EQ(s.vol, 500);
            EXPECT_EQ(s.freq, side == 0 ? 900 : 1100);
            // Whatever is neither a missile nor a phaser lands in kind 2, and the check below
            // makes sure that it really is a shot end.
            int kind = s.spl == Effect(SND_MISSILE) ? 0 : s.spl == Effect(SND_PHASER) ? 1 : 2;
            if (kind == 2) {
                EXPECT_EQ(s.spl, Effect(SND_SHOT_END));
            }
            seen[side][kind].push_back(pass);
        }
        // Compared after every pass, so a count that drifts is caught in the pass where it
        // happens.
        ASSERT_EQ(kaveri1[0].ammuttu, InFlight(kaveri1, 8)) << "pass " << pass;
        ASSERT_EQ(kaveri2[0].ammuttu, InFlight(kaveri2, 8)) << "pass " << pass;
        ASSERT_EQ(laser1[0].ammuttu, InFlight(laser1, 15)) << "pass " << pass;
        ASSERT_EQ(laser2[0].ammuttu, InFlight(laser2, 15)) << "pass " << pass;
    }
    // The first missiles end on their 700th step and their places are taken at once.
    EXPECT_EQ(seen[0][0], Join(Steps(50, 250, 50), {750, 800}));
    // Killer fills its 7 places by pass 350 and then has to wait. The missile fired in pass 50
    // ends in pass 750, the one from pass 100 in pass 800, and each frees a place for a new one in
    // that same pass.
    EXPECT_EQ(seen[1][0], Join(Steps(50, 350, 50), {750, 800}));
    // Fourteen phasers, one every 25 passes, reach the limit at pass 350. The first, fired in pass
    // 25, ends in pass 525, and from then on one ends and one is fired every 25 passes.
    std::vector<int> phasers = Join(Steps(25, 350, 25), Steps(525, 800, 25));
    EXPECT_EQ(seen[0][1], phasers);
    EXPECT_EQ(seen[1][1], phasers);
    // Shot ends: phasers 500 passes after firing, missiles 700.
    std::vector<int> ends = Join(Steps(525, 800, 25), {750, 800});
    // Missiles and phasers both end in passes 750 and 800, so those numbers occur twice and must
    // be sorted in among the phaser ends to match the log.
    std::sort(ends.begin(), ends.end());
    EXPECT_EQ(seen[0][2], ends);
    EXPECT_EQ(seen[1][2], ends);
}

TEST_F(Weapons, CloakToggleEveryTwentyPassesAndNeverAMissile)
{
    for (int spec_on : {0, 1}) {
        ResetGame();
        StartTwoPlayer(8, 8);                // both Black
        ufo1.SpecOn = ufo2.SpecOn = spec_on; // left from an earlier match
        // High enough for a missile to be fired at once, so the silence checked at the end comes
        // from the ship and not from a waiting counter.
        laskuri = laskuri2 = 1000;
        key[KEY_ENTER] = key[KEY_TAB] = 1;
        int on = spec_on;
        BITMAP *shown = Bmp(ship, SHIP_BLACK); // the setup shows the ship whatever SpecOn is
        for (int pass = 1; pass <= 100; pass++) {
            ASSERT_TRUE(NewGame_pass());
            bool toggle = pass % 20 == 0;
            if (toggle) {
                // Starting with SpecOn at 1, the first toggle in pass 20 turns it off and the
                // picture stays the ship; the cloak is first seen in pass 40.
                on = 1 - on;
                shown = on ? Cloaking : Bmp(ship, SHIP_BLACK);
            }
            for (const alus *u : {&ufo1, &ufo2}) {
                EXPECT_EQ(u->SpecOn, on) << "pass " << pass;
                EXPECT_EQ(u->kuva, shown) << "pass " << pass;
                // Counts 1 to 19 and is back at 0 in the pass that toggles.
                EXPECT_EQ(u->CloakingTime, toggle ? 0 : pass % 20) << "pass " << pass;
            }
        }
        EXPECT_TRUE(sounds.empty());
        EXPECT_EQ(kaveri1[0].ammuttu + kaveri2[0].ammuttu, 0);
        EXPECT_EQ(InFlight(kaveri1, 8) + InFlight(kaveri2, 8), 0);
    }
}

// Each weapon of each side, fired from a ship that thrusts in the same pass.
TEST_F(Weapons, ShotLeavesFromItsOffsetAndShowsOnePassLater)
{
    struct Case {
        const char *name;
        int side, weapon; // 0 missile, 1 phaser
        int dx, dy;
    } cases[] = {
        {"Red missile", 0, 0, 8, 7},
        {"Red phaser", 0, 1, 12, 12},
        {"Green missile", 1, 0, 8, 7},
        {"Green phaser", 1, 1, 8, 7},
    };
    for (const Case &c : cases) {
        ResetGame();
        StartTwoPlayer(0, 1);
        laskuri = laskuri2 = laskuri3 = laskuri4 = 1000;
        alus &u = c.side == 0 ? ufo1 : ufo2;
        Place(ufo1, 600, 100, 4);
        Place(ufo2, 200, 400, 4);
        u.pan = 77;
        u.pitch = 1234;
        // Per side: the missile key, the phaser key and the thrust key.
        const int keys[2][3] = {{KEY_ENTER, KEY_L, KEY_UP}, {KEY_TAB, KEY_Q, KEY_W}};
        key[keys[c.side][c.weapon]] = key[keys[c.side][2]] = 1;
        ASSERT_TRUE(NewGame_pass());
        // The ship stepped right by 2 before firing.
        int sx = (c.side == 0 ? 600 : 200) + 2 + c.dx, sy = (c.side == 0 ? 100 : 400) + c.dy;
        int x, y, viuh, count;
        if (c.weapon == 0) {
            missile *g = c.side == 0 ? kaveri1 : kaveri2;
            x = g[0].x, y = g[0].y, viuh = g[0].viuh, count = g[0].ammuttu;
            EXPECT_EQ(g[0].suunta, 4) << c.name;
            EXPECT_EQ(g[0].angle, 63) << c.name;
        } else {
            phasers *g = c.side == 0 ? laser1 : laser2;
            x = g[0].x, y = g[0].y, viuh = g[0].viuh, count = g[0].ammuttu;
            EXPECT_EQ(g[0].suunta, 4) << c.name;
        }
        EXPECT_EQ(x, sx) << c.name;
        EXPECT_EQ(y, sy) << c.name;
        EXPECT_EQ(viuh, 1) << c.name;
        EXPECT_EQ(count, 1) << c.name;
        ASSERT_EQ(sounds.size(), 1u) << c.name;
        EXPECT_EQ(sounds[0].spl, Effect(c.weapon == 0 ? SND_MISSILE : SND_PHASER)) << c.name;
        EXPECT_EQ(sounds[0].vol, 500);
        EXPECT_EQ(sounds[0].pan, 77);
        EXPECT_EQ(sounds[0].freq, 1234);

        // Picture centre: missiles are 6 x 10, phasers 4 x 4.
        int cx = sx + (c.weapon == 0 ? 3 : 2), cy = sy + (c.weapon == 0 ? 5 : 2);
        int colour = c.weapon == 0 ? FakeColour(missiles, MIS_STANDARD) : FakeColour(data, PIC_PHASER);
        // The shot is created after the pass has drawn its shots, so its colour must not be in the
        // buffer yet.
        EXPECT_NE(getpixel(buf, cx, cy), colour) << c.name << ": drawn in the pass that fired it";
        // With the keys released, neither a second shot nor more thrust disturbs the next pass.
        for (int k : {KEY_ENTER, KEY_L, KEY_UP, KEY_TAB, KEY_Q, KEY_W})
            key[k] = 0;
        ASSERT_TRUE(NewGame_pass());
        // A pass draws a shot before moving it: the pixel is still at the firing place, while x
        // below is already one step further.
        EXPECT_EQ(getpixel(buf, cx, cy), colour) << c.name << ": drawn where it was fired";
        int step = c.weapon == 0 ? 3 : 4;
        if (c.weapon == 0)
            EXPECT_EQ((c.side == 0 ? kaveri1 : kaveri2)[0].x, sx + step) << c.name;
        else
            EXPECT_EQ((c.side == 0 ? laser1 : laser2)[0].x, sx + step) << c.name;
    }
}

// A hit in slot 0 while slots 1 and 2 fly: the next missile takes slot 0.
TEST_F(Weapons, NewShotTakesTheLowestFreeSlot)
{
    StartTwoPlayer(0, 1);
    Place(ufo1, 600, 100, 8);
    Place(ufo2, 300, 300, 0);
    Flying(kaveri1[0], 305, 297, 8); // one step from Green's top edge
    Flying(kaveri1[1], 100, 100, 4, 10);
    Flying(kaveri1[2], 100, 200, 4, 20);
    // Set by hand to match the three slots put in flight above.
    kaveri1[0].ammuttu = 3;
    kaveri1[0].tuho = 5;
    Flying(laser1[0], 305, 296, 8);
    Flying(laser1[1], 100, 400, 4);
    Flying(laser1[2], 100, 500, 4);
    laser1[0].ammuttu = 3;
    laskuri = laskuri3 = 1000;
    key[KEY_ENTER] = key[KEY_L] = 1;
    ASSERT_TRUE(NewGame_pass());
    // The missile's tuho of 5 and 1 more from the phaser: both shots hit in this pass.
    EXPECT_EQ(ufo2.kesto, 6);
    for (int i : {1, 2}) {
        EXPECT_EQ(kaveri1[i].viuh, 1);
        EXPECT_EQ(laser1[i].viuh, 1);
    }
    EXPECT_EQ(kaveri1[1].x, 103);
    EXPECT_EQ(kaveri1[2].x, 103);
    EXPECT_EQ(kaveri1[2].y, 200);
    EXPECT_EQ(kaveri1[2].aika, 21);
    EXPECT_EQ(laser1[2].y, 500);
    // The hit freed slot 0 and the held key filled it again in the same pass. The new missile
    // stands at Red's corner plus (8, 7), not yet moved.
    EXPECT_EQ(kaveri1[0].viuh, 1);
    EXPECT_EQ(kaveri1[0].x, 608);
    EXPECT_EQ(kaveri1[0].y, 107);
    EXPECT_EQ(laser1[0].x, 612);
    EXPECT_EQ(laser1[0].y, 112);
    // Three in flight, less the one that hit, plus the new one.
    EXPECT_EQ(kaveri1[0].ammuttu, 3);
    EXPECT_EQ(laser1[0].ammuttu, 3);
}

// Hit on the step that ages it to its limit: out of flight once, count once.
TEST_F(Weapons, ShotHitOnItsLastStepLowersTheCountOnce)
{
    for (int weapon : {0, 1}) {
        ResetGame();
        StartTwoPlayer(0, 1);
        Place(ufo1, 600, 100, 8);
        Place(ufo2, 300, 300, 0);
        if (weapon == 0) {
            // At age 699 the next step is the 700th, so the hit and the expiry fall in the same
            // pass.
            Flying(kaveri1[0], 305, 297, 8, 699);
            Flying(kaveri1[1], 100, 100, 4);
            kaveri1[0].ammuttu = 2;
        } else {
            Flying(laser1[0], 305, 296, 8, 499);
            Flying(laser1[1], 100, 100, 4);
            laser1[0].ammuttu = 2;
        }
        ASSERT_TRUE(NewGame_pass());
        // If the hit and the expiry both lowered the count, it would go from 2 to 0.
        EXPECT_EQ(weapon == 0 ? kaveri1[0].ammuttu : laser1[0].ammuttu, 1) << "weapon " << weapon;
        EXPECT_EQ(weapon == 0 ? kaveri1[1].viuh : laser1[1].viuh, 1);
        ASSERT_EQ(sounds.size(), 1u);
        // Only the victim's sound is heard, with no shot end: tuska1 for a missile, tuska2 for a
        // phaser.
        EXPECT_EQ(sounds[0].spl, weapon == 0 ? ufo2.tuska1 : ufo2.tuska2);
        // The flying one is still drawn and moved.
        ASSERT_TRUE(NewGame_pass());
        EXPECT_EQ(weapon == 0 ? kaveri1[1].x : laser1[1].x, weapon == 0 ? 106 : 108);
    }
}

// The first shot hits Green after some steps; the next, fired into the same
// slot, flies its full 700 or 500 steps.
TEST_F(Weapons, ReusedSlotShotLivesItsFullLife)
{
    for (int weapon : {0, 1}) {
        ResetGame();
        StartTwoPlayer(0, 1);
        Place(ufo1, 400, 100, 8);
        Place(ufo2, 400, 300, 0);
        laskuri = laskuri3 = 1000;
        int fire = weapon == 0 ? KEY_ENTER : KEY_L;
        key[fire] = 1;
        ASSERT_TRUE(NewGame_pass());
        key[fire] = 0;
        int passes = 0;
        // The limit of 200 passes ends the loop if the shot misses, and the assertion after it
        // then fails.
        while (ufo2.kesto == 0 && passes < 200) {
            ASSERT_TRUE(NewGame_pass());
            passes++;
        }
        ASSERT_GT(ufo2.kesto, 0) << "weapon " << weapon;
        // The age stays in the slot after a hit. It has to be well above 0 here, or a new shot
        // that wrongly inherited it would hardly end any earlier and the test would show nothing.
        ASSERT_GT(weapon == 0 ? kaveri1[0].aika : laser1[0].aika, 30);
        // Out of the line of fire, so that the second shot ends by age and not by a hit.
        Place(ufo2, 100, 500, 0);
        key[fire] = 1;
        laskuri = laskuri3 = 1000;
        ASSERT_TRUE(NewGame_pass());
        key[fire] = 0;
        ASSERT_EQ(weapon == 0 ? kaveri1[0].viuh : laser1[0].viuh, 1);
        // Emptied so that the loop below reacts only to the end of the second shot.
        sounds.clear();
        int steps = 0;
        while (Count(Effect(SND_SHOT_END)) == 0 && steps < 1000) {
            ASSERT_TRUE(NewGame_pass());
            steps++;
        }
        EXPECT_EQ(steps, weapon == 0 ? 700 : 500) << "weapon " << weapon;
        EXPECT_EQ(weapon == 0 ? kaveri1[0].ammuttu : laser1[0].ammuttu, 0);
        EXPECT_EQ(weapon == 0 ? kaveri1[0].aika : laser1[0].aika, 0);
    }
}

TEST_F(Weapons, SafetyResetClearsCountsAfterLongSilence)
{
    struct Case {
        // Each limit is 5 passes more than a shot's life of 700 or 500, so by then no shot of that
        // group can still be flying.
        int *counter, *count, at;
    } cases[] = {
        {&laskuri, &kaveri1[0].ammuttu, 705},
        {&laskuri2, &kaveri2[0].ammuttu, 705},
        {&laskuri3, &laser1[0].ammuttu, 505},
        {&laskuri4, &laser2[0].ammuttu, 505},
    };
    for (const Case &c : cases) {
        ResetGame();
        *c.counter = c.at - 1;
        *c.count = 3;
        // One below the limit nothing may change: a count of 3 survives at 704 and is cleared at
        // 705.
        Varma();
        EXPECT_EQ(*c.count, 3) << "at " << c.at - 1;
        *c.counter = c.at;
        Varma();
        EXPECT_EQ(*c.count, 0) << "at " << c.at;
    }
}

TEST_F(Weapons, BotNeverFiresGreensWeapons)
{
    StartBot(0);
    laskuri = laskuri2 = laskuri3 = laskuri4 = 1000;
    // Green's two fire keys are held although the bot flies that ship; Red's key is held as well
    // to show that firing works in this mode.
    key[KEY_TAB] = key[KEY_Q] = key[KEY_ENTER] = 1;
    for (int pass = 0; pass < 60; pass++)
        ASSERT_TRUE(BotGame_pass());
    EXPECT_EQ(InFlight(kaveri2, 8) + InFlight(laser2, 15), 0);
    EXPECT_EQ(kaveri2[0].ammuttu + laser2[0].ammuttu, 0);
    // Red fires in pass 1, because its counter is already high, and again 50 passes later in pass
    // 51.
    EXPECT_EQ(kaveri1[0].ammuttu, 2);
}

} // namespace
