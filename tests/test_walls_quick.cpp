// The quick wall search and background copy against the plain ones: the same
// scripted matches on walled arenas, played once each way, must agree in state
// and back buffer after every pass.
#include "tests/fixture.h"

#include <cstdint>
#include <cstdlib>
#include <string>

#include "arena/tiles.h"
#include "arena/walls.h"
#include "match/hits.h"
#include "match/loop.h"
#include "match/weapons.h"
#include "shell/options.h"
#include "base/resources.h"

namespace {


// The test's own generator, so that the game's rand() sequence is left to the game.
struct Script {
    uint32_t seed;
    int next(int n)
    {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<uint32_t>(n));
    }
};

// A walled arena: a frame with gaps, scattered blocks, and open ground
// around both start corners unless the ships are to start among walls.
void Arena(uint32_t seed, int density, bool open_starts)
{
    Script s{seed};
    for (int r = 0; r < MAP_ROWS; r++)
        for (int c = 0; c < MAP_COLS; c++) {
            bool frame = (r == 0 || r == MAP_ROWS - 1 || c == 0 || c == MAP_COLS - 1) && s.next(4) != 0;
            palikka[r][c] = frame || s.next(100) < density;
        }
    if (!open_starts)
        return;
    for (int r = 0; r < MAP_ROWS; r++)
        for (int c = 0; c < MAP_COLS; c++) {
            bool near_red = c >= 66 && r <= 14, near_green = c <= 12 && r >= 45;
            bool near_bot = (c >= 68 && r >= 2 && r <= 14) || (c >= 1 && c <= 12 && r >= 46);
            if (near_red || near_green || near_bot)
                palikka[r][c] = 0;
        }
}

// Shots that will expire in their next flight step: a shot's age reaches
// its limit only there, and an expiry puts the age back to 0.
struct Ageing {
    const int *viuh, *aika;
    int limit;
};
std::vector<Ageing> Slots()
{
    std::vector<Ageing> v;
    for (missile *g : {kaveri1, kaveri2})
        for (int i = 0; i < MISSILE_SLOTS; i++)
            v.push_back({&g[i].viuh, &g[i].aika, 699});
    for (phasers *g : {laser1, laser2})
        for (int i = 0; i < PHASER_SLOTS; i++)
            v.push_back({&g[i].viuh, &g[i].aika, 499});
    return v;
}

int ShotEnds(size_t from)
{
    int n = 0;
    for (size_t i = from; i < sounds.size(); i++)
        n += sounds[i].spl == Effect(SND_SHOT_END);
    return n;
}

// Everything a pass can change, as numbers.
std::vector<intptr_t> State()
{
    std::vector<intptr_t> v;
    for (const alus *u : {&ufo1, &ufo2}) {
        for (int f : {u->x, u->y, u->edel_x, u->edel_y, u->suunta, u->angle, u->kesto, u->voitot, u->Kuolema,
                      u->SpecOn, u->CloakingTime})
            v.push_back(f);
        v.push_back(reinterpret_cast<intptr_t>(u->kuva));
    }
    for (const missile *g : {kaveri1, kaveri2})
        for (int i = 0; i < MISSILE_SLOTS; i++)
            for (int f : {g[i].x, g[i].y, g[i].suunta, g[i].angle, g[i].viuh, g[i].ammuttu, g[i].aika})
                v.push_back(f);
    for (const phasers *g : {laser1, laser2})
        for (int i = 0; i < PHASER_SLOTS; i++)
            for (int f : {g[i].x, g[i].y, g[i].suunta, g[i].viuh, g[i].ammuttu, g[i].aika})
                v.push_back(f);
    for (int f : {laskuri, laskuri2, laskuri3, laskuri4, kaantya, kaantya2, red, green, red2, green2, Kalle,
                  deadtime1, deadtime2})
        v.push_back(f);
    v.push_back(static_cast<intptr_t>(sounds.size()));
    // The back buffer, folded into one number.
    uint64_t h = 1469598103934665603ull;
    for (int y = 0; y < buf->h; y++) {
        const uint64_t *row = reinterpret_cast<const uint64_t *>(buf->line[y]);
        for (int i = 0; i < buf->w / 8; i++)
            h = (h ^ row[i]) * 1099511628211ull;
    }
    v.push_back(static_cast<intptr_t>(h));
    return v;
}

struct Replay {
    std::vector<std::vector<intptr_t>> passes;
    std::vector<SoundCall> sounds;
    int last_draw;
    int wall_ends = 0;   // shots that ended on a wall
    int blocked = 0;     // passes in which a held move key left Red where it started
    int bot_blocked = 0; // passes that ended with the bot put back
};

struct Match {
    const char *name;
    bool bot;
    int red_ship, green_ship;
    uint32_t map_seed;
    int density;
    int collision;
    bool open_starts;
};

void PrintTo(const Match &m, std::ostream *os)
{
    *os << m.name;
}

Replay Play(const Match &m, int plain)
{
    ResetGame();
    if (m.bot)
        StartBot(m.red_ship);
    else
        StartTwoPlayer(m.red_ship, m.green_ship);
    tormays = m.collision;
    // Different pans tell the two sides' sounds apart in the log.
    ufo1.pan = 60;
    ufo2.pan = 190;
    Arena(m.map_seed, m.density, m.open_starts);
    walls_plain = plain;
    background_plain = plain;
    // What the clear alone would leave shows if the arena copy missed a pixel.
    clear_to_color(buf, 77);
    srand(1);
    Script keys{m.map_seed * 7 + 3};
    const int red_keys[] = {KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN, KEY_ENTER, KEY_L};
    const int green_keys[] = {KEY_A, KEY_D, KEY_W, KEY_S, KEY_TAB, KEY_Q};
    Replay run;
    const std::vector<Ageing> slots = Slots();
    for (int pass = 0; pass < 3000; pass++) {
        if (pass % 15 == 0) {
            for (int k : red_keys)
                key[k] = keys.next(3) == 0;
            for (int k : green_keys)
                key[k] = keys.next(3) == 0;
            // Mostly forward, so the ships reach the walls.
            key[KEY_UP] = keys.next(4) != 0;
            key[KEY_W] = keys.next(4) != 0;
        }
        int x1 = ufo1.x, y1 = ufo1.y;
        std::vector<bool> at_limit;
        for (const Ageing &a : slots)
            at_limit.push_back(*a.viuh == 1 && *a.aika == a.limit);
        size_t heard = sounds.size();
        bool more = m.bot ? BotGame_pass() : NewGame_pass();
        // A shot's end is heard at a wall or at its expiry, never at a hit.
        int expired = 0;
        for (size_t i = 0; i < slots.size(); i++)
            expired += at_limit[i] && *slots[i].aika == 0;
        int ends = ShotEnds(heard);
        if (ends < expired)
            ADD_FAILURE() << "pass " << pass + 1 << ": " << expired << " expiries but " << ends
                          << " shot ends heard";
        run.wall_ends += ends - expired;
        if (key[KEY_UP] && !key[KEY_DOWN] && ufo1.x == x1 && ufo1.y == y1)
            run.blocked++;
        if (m.bot && ufo2.x == ufo2.edel_x && ufo2.y == ufo2.edel_y)
            run.bot_blocked++;
        run.passes.push_back(State());
        if (!more)
            break;
    }
    run.sounds = sounds;
    run.last_draw = rand();
    walls_plain = 0;
    background_plain = 0;
    return run;
}

const Match matches[] = {
    {"CarAgainstTank", false, 3, 2, 11, 10, 0, true},
    {"KillerAgainstPoliceWithCollisions", false, 9, 6, 23, 16, 2, true},
    {"BlackAgainstTheBot", true, 8, 7, 37, 12, 2, true},
    {"YellowAgainstTheBotOnACrowdedArena", true, 4, 7, 41, 30, 0, true},
    // Put back onto walls, the bot draws again for later tiles.
    {"BotStartingAmongWalls", true, 0, 7, 53, 45, 0, false},
    {"BothStartingAmongWalls", false, 2, 3, 59, 40, 2, false},
};

class WallsQuick : public GameTest, public ::testing::WithParamInterface<Match> {
protected:
    void TearDown() override
    {
        walls_plain = 0;
        background_plain = 0;
        GameTest::TearDown();
    }
};

TEST_P(WallsQuick, SameMatchPassByPass)
{
    const Match &m = GetParam();
    Replay plain = Play(m, 1);
    Replay quick = Play(m, 0);
    ASSERT_EQ(quick.passes.size(), plain.passes.size());
    for (size_t p = 0; p < plain.passes.size(); p++)
        ASSERT_EQ(quick.passes[p], plain.passes[p]) << "first difference in pass " << p + 1;
    ASSERT_EQ(quick.sounds.size(), plain.sounds.size());
    for (size_t i = 0; i < plain.sounds.size(); i++) {
        EXPECT_EQ(quick.sounds[i].spl, plain.sounds[i].spl) << "sound " << i;
        EXPECT_EQ(quick.sounds[i].pan, plain.sounds[i].pan) << "sound " << i;
    }
    EXPECT_EQ(quick.last_draw, plain.last_draw) << "the same number of random draws";
    // The script must really have met walls.
    EXPECT_GT(plain.wall_ends, 50) << "shots that ended on a wall";
    EXPECT_GT(plain.blocked, 20);
    if (m.bot) {
        EXPECT_GT(plain.bot_blocked, 20);
    }
}

INSTANTIATE_TEST_SUITE_P(Matches, WallsQuick, ::testing::ValuesIn(matches),
                         [](const ::testing::TestParamInfo<Match> &p) { return std::string(p.param.name); });

} // namespace
