// Long play: two-player and bot matches back to back with random held keys,
// hotkeys and Escape now and then, checking after every pass that nothing in
// the match state has gone out of its bounds; and no memory lost over many
// matches. VENNAROIKKA_SOAK_PASSES sets the length (a million for the long run).
#include "tests/fixture.h"

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "arena/tiles.h"
#include "hud/overlays.h"
#include "match/hits.h"
#include "match/loop.h"
#include "match/setup.h"
#include "match/state.h"
#include "match/weapons.h"
#include "shell/dialogs.h"
#include "shell/menu.h"
#include "shell/options.h"
#include "base/resources.h"
#include "tests/files.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define UNDER_ASAN 1
#else
#define UNDER_ASAN 0
#endif

namespace {

int open_map_streams()
{
    int n = 0;
    for (const std::string &f : OpenFiles())
        n += f.size() > 4 && f.compare(f.size() - 4, 4, ".map") == 0;
    return n;
}

// Runs the game out of the data folder, where the map files are.
class Soak : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        VialaKerranPojat();
    }

    // One match of either kind; keys chosen by the test's own generator so
    // that the game's rand() keeps its own sequence.
    void play_match(bool two_player, long pass_limit, long &passes)
    {
        red_alus = pick(12);
        green_alus = pick(12);
        red_voc = pick(4);
        green_voc = pick(4);
        arena_choice = pick(4);
        if (two_player)
            NewGame_setup();
        else
            BotGame_setup(Chosen_skill());
        for (;;) {
            press_random_keys();
            bool going = two_player ? NewGame_pass() : BotGame_pass();
            passes++;
            check_state(passes % 100 == 0);
            if (HasFailure()) {
                ADD_FAILURE() << "after pass " << passes;
                return;
            }
            if (!going || passes >= pass_limit)
                break;
        }
        for (int i = 0; i < KEY_MAX; i++)
            key[i] = 0;
        key[KEY_SPACE] = 1;
        WhoWinner();
        key[KEY_SPACE] = 0;
        Mika_Rata();
        VialaKerranPojat();
        EXPECT_LE(open_map_streams(), 4);
        checks++;
        // The test's own logs are freed, not kept, so they take no room between matches.
        std::vector<SoundCall>().swap(sounds);
        std::vector<unsigned>().swap(rests);
    }

    int pick(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }

    void press_random_keys()
    {
        static const int held[] = {KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN, KEY_L, KEY_ENTER,
                                   KEY_A,    KEY_D,     KEY_W,  KEY_S,    KEY_Q, KEY_TAB};
        static const int taps[] = {KEY_F1, KEY_F2, KEY_F3, KEY_F4, KEY_F5, KEY_F6, KEY_P};
        for (int k : held)
            if (pick(20) == 0)
                key[k] = !key[k];
        for (int k : taps)
            key[k] = pick(3000) == 0;
        key[KEY_ESC] = pick(8000) == 0;
    }

    template <class Slot> void check_group(const Slot *g, int count, int range, const char *name)
    {
        int flying = 0;
        for (int i = 0; i < range; i++) {
            if (!g[i].viuh)
                continue;
            flying++;
            // A shot leaves from its ship's corner plus up to 12 and is wrapped from its first step on.
            EXPECT_TRUE(g[i].x >= -20 && g[i].x <= 812 && g[i].y >= -20 && g[i].y <= 612) << name << i;
            EXPECT_TRUE(g[i].suunta >= 0 && g[i].suunta <= 15) << name << i;
        }
        EXPECT_TRUE(count >= 0 && count <= range) << name << " count " << count;
        EXPECT_EQ(count, flying) << name << ": the count is the shots in flight";
        checks += 3;
    }

    void check_state(bool look_at_files)
    {
        EXPECT_TRUE(Missiles1 >= 5 && Missiles1 <= 7);
        EXPECT_TRUE(Missiles2 >= 5 && Missiles2 <= 7);
        check_group(kaveri1, kaveri1[0].ammuttu, Missiles1, "Red missile ");
        check_group(kaveri2, kaveri2[0].ammuttu, Missiles2, "Green missile ");
        check_group(laser1, laser1[0].ammuttu, 14, "Red phaser ");
        check_group(laser2, laser2[0].ammuttu, 14, "Green phaser ");
        EXPECT_FALSE(laser1[14].viuh || laser2[14].viuh);
        for (int v : {red, green})
            EXPECT_TRUE(v >= 0 && v < MISSILE_SLOTS);
        for (int v : {red2, green2})
            EXPECT_TRUE(v >= 0 && v <= 13);
        for (const alus *u : {&ufo1, &ufo2}) {
            EXPECT_TRUE(u->x >= -20 && u->x <= 800 && u->y >= -20 && u->y <= 600) << u->x << "," << u->y;
            EXPECT_TRUE(u->suunta >= 0 && u->suunta <= 15);
            EXPECT_TRUE(u->Kuolema >= 0 && u->Kuolema <= 2);
            EXPECT_GE(u->kesto, 0);
            EXPECT_NE(u->kuva, nullptr);
        }
        EXPECT_TRUE(tormays == 0 || tormays == 2);
        for (int f : {info_box, kello, tiedot, F1nappi})
            EXPECT_TRUE(f == 0 || f == 1);
        checks += 12;
        if (look_at_files) {
            EXPECT_LE(open_map_streams(), 4);
            checks++;
        }
    }

    std::mt19937 rng{20261222};
    long checks = 0;
    InFolder data_folder{VENNAROIKKA_DATA_DIR};
};

TEST_F(Soak, MatchesBackToBackKeepEveryBound)
{
    const char *env = getenv("VENNAROIKKA_SOAK_PASSES");
    const long target = env ? atol(env) : 40000;
    long passes = 0, matches = 0;
    while (passes < target && !HasFailure()) {
        play_match(pick(2) == 0, target, passes);
        matches++;
    }
    printf("soak: %ld passes run, %ld matches played, %ld invariant checks made\n", passes, matches, checks);
    EXPECT_GE(matches, 2);
}

TEST_F(Soak, TwoHundredMatchesLoseNoMemory)
{
    long passes = 0;
    auto in_use = [] { return mallinfo2().uordblks; };
    // Ten matches first, so that what is made once (buffers, the first of
    // each kind of match) is in place before counting.
    for (int m = 0; m < 10; m++)
        play_match(m % 2 == 0, passes + 300, passes);
    size_t before = in_use();
    for (int m = 0; m < 200 && !HasFailure(); m++) {
        play_match(m % 2 == 0, passes + 300, passes);
    }
    size_t after = in_use();
    // A loss in every match would show as thousands of bytes; the allocator's
    // own bookkeeping moves by a few dozen.
    if (!UNDER_ASAN) {
        EXPECT_LT(after, before + 1024) << "heap grew by " << (after - before) << " bytes over 200 matches";
    }
#if UNDER_ASAN
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
}

} // namespace
