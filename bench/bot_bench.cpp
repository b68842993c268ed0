// bot_bench.cpp -- the hunter in simulated bot matches: how often each level
// wins against each opponent, how long the matches last and what the hunter
// costs a pass. Prints figures; it tests nothing.
#include <allegro.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "arena/tiles.h"
#include "bench/headless.h"
#include "hud/overlays.h"
#include "match/bot.h"
#include "match/clock.h"
#include "match/controls.h"
#include "match/hits.h"
#include "match/hunter.h"
#include "match/loop.h"
#include "match/movement.h"
#include "match/setup.h"
#include "base/snapshot.h"
#include "match/state.h"
#include "match/weapons.h"
#include "shell/dialogs.h"
#include "shell/options.h"
#include "base/resources.h"
#include "shell/settings.h"
#include "sys/dialog.h"
#include "sys/pace.h"
#include "sys/sound.h"

namespace {

// The thread's own CPU time, in microseconds: what the work costs, without the
// time the machine gave to other programs meanwhile.
double cpu_us()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

constexpr int MATCHES = 200;
constexpr int CAP = 30000; // five minutes of passes; a match still on then is a draw

const char *map_names[] = {"Cave.map", "Empty.map", "Nice.map", "Metal.map"};
const char *skill_names[] = {"designed", "easy", "normal", "hard"};

bool set_up(const char *data_dir)
{
    if (!Headless_game(data_dir))
        return false;
    tormays = 2; // as the game starts: ship-to-ship collision on
    return true;
}

// What flies Red.
enum Opponent { WALKER, RANDOM, HUNTER_EASY, HUNTER_NORMAL, HUNTER_HARD };
const char *opponent_names[] = {"designed walk", "random Red", "easy", "normal", "hard"};

// --- Red on the designed bot's walk ------------------------------------------
// The walk of Kun_Bootti_Pelaa, on Red's ship: a forward step every pass, a
// new heading rand() % 15 every 30 or 40 passes, and rand() % 7 when a wall
// or Green has put it back. Red's keys stay up; the walk moves Red's position
// at the start of each pass, where Read_controls calls the hook.
int walk_time, walk_period, walk_mode, walk_stepped;

void walk_red()
{
    controls_held[Red][C_LEFT] = controls_held[Red][C_RIGHT] = 0;
    controls_held[Red][C_THRUST] = controls_held[Red][C_REVERSE] = 0;
    controls_held[Red][C_MISSILE] = controls_held[Red][C_PHASER] = 0;
    if (walk_stepped && ufo1.x == ufo1.edel_x && ufo1.y == ufo1.edel_y)
        ufo1.suunta = rand() % 7;
    walk_time++;
    walk_period = walk_mode == 0 ? 30 : walk_mode == 1 ? 40 : walk_period;
    if (walk_time >= walk_period) {
        ufo1.suunta = rand() % 15;
        walk_mode = rand() % 2;
        walk_time = 0;
    }
    ufo1.edel_x = ufo1.x;
    ufo1.edel_y = ufo1.y;
    S = ufo1.suunta;
    X = ufo1.x;
    Y = ufo1.y;
    N = ufo1.nopeus;
    Ohjus_suunta();
    Missile_return();
    ufo1.x = X;
    ufo1.y = Y;
    walk_stepped = ufo1.x != ufo1.edel_x || ufo1.y != ufo1.edel_y;
}

// --- Red flown at random --------------------------------------------------------
// Every 10 to 40 passes Red picks new controls: a turn half of the time, thrust
// or reverse, and each fire key held or not.
unsigned random_state;
int random_left;
int random_row[CONTROL_COUNT];

unsigned next_random()
{
    random_state ^= random_state << 13;
    random_state ^= random_state >> 17;
    random_state ^= random_state << 5;
    return random_state;
}

void random_red()
{
    if (--random_left <= 0) {
        random_left = 10 + int(next_random() % 31);
        unsigned t = next_random() % 4, m = next_random() % 20;
        random_row[C_LEFT] = t == 1;
        random_row[C_RIGHT] = t == 2;
        random_row[C_THRUST] = m < 12;
        random_row[C_REVERSE] = m >= 12 && m < 15;
        random_row[C_MISSILE] = next_random() % 2;
        random_row[C_PHASER] = next_random() % 2;
    }
    for (int c = 0; c < CONTROL_COUNT; c++)
        controls_held[Red][c] = random_row[c];
}

// --- the hunter on either side ----------------------------------------------
// Each pass's cost of each hunter in the match being played.
Opponent red_is;
double pass_start;
std::vector<float> green_costs, red_costs;

// Read_controls has just let the hunter press Green's controls: the CPU time
// since the pass began is that press, the pass's key and pad lookups and one
// reading of the clock.
void red_controls()
{
    green_costs.push_back(float(cpu_us() - pass_start));
    switch (red_is) {
    case WALKER: walk_red(); break;
    case RANDOM: random_red(); break;
    default: {
        double t = cpu_us();
        Hunter_press(Red);
        red_costs.push_back(float(cpu_us() - t));
    }
    }
}

// The costs of one side's passes over all matches.
struct Cost {
    const char *who;
    double sum = 0, max = 0, raw_sum = 0, raw_max = 0;
    long n = 0, over_slow = 0, over_200 = 0, raw_over_200 = 0;
};
Cost green_cost{"Green"}, red_cost{"Red"};
constexpr float SLOW = 100;
bool tell_slow;
int pairing_now, match_now;

// A pass's cost is the lower of its two timings: another program's use of
// the machine lengthens one timing, the hunter's work both.
void note_costs(Cost &c, const std::vector<float> &first, const std::vector<float> &again)
{
    for (size_t i = 0; i < first.size(); i++) {
        double us = std::min(first[i], again[i]);
        c.sum += us;
        c.raw_sum += first[i];
        c.raw_max = std::max(c.raw_max, double(first[i]));
        c.raw_over_200 += first[i] > 200;
        c.max = std::max(c.max, us);
        c.n++;
        c.over_slow += us > SLOW;
        c.over_200 += us > 200;
        if (tell_slow && us > SLOW)
            fprintf(stderr, "%s: %.0f us in pairing %d, match %d, pass %zu\n", c.who, us, pairing_now,
                    match_now, i + 1);
    }
}

struct Tally {
    int won = 0, lost = 0, drawn = 0;
    std::vector<int> lengths;
};

// One match: the level flies Green, the opponent Red, on arena `arena`.
int play(int level, Opponent opponent, int arena, unsigned seed)
{
    arena_choice = arena;
    FILE **streams[] = {&map00, &map01, &map02, &map03};
    *streams[arena] = fopen(map_names[arena], "r");
    char prog[] = "bot_bench", opt[] = "--bot";
    char value[16];
    snprintf(value, sizeof value, "%s", skill_names[level]);
    char *argv[] = {prog, opt, value, nullptr};
    Settings_command_line(3, argv);
    BotGame_setup(Skill_named(Setting("bot", "skill")));
    Hunter_start(Green, level, seed * 2 + 1);
    red_is = opponent;
    if (opponent >= HUNTER_EASY)
        Hunter_start(Red, SKILL_EASY + (opponent - HUNTER_EASY), seed * 2 + 2);
    srand(seed);
    walk_time = walk_mode = walk_stepped = 0;
    walk_period = 50;
    random_state = seed * 2654435761u + 7;
    random_left = 0;
    controls_hook = red_controls;
    green_costs.clear();
    red_costs.clear();
    int passes = 0;
    for (;;) {
        pass_start = cpu_us();
        passes++;
        if (!BotGame_pass() || passes >= CAP)
            break;
    }
    controls_hook = nullptr;
    return passes;
}

// How a match ended, to see that playing it again played it the same.
struct Outcome {
    int passes, red_wins, green_wins, red_pain, green_pain;
    bool operator==(const Outcome &o) const
    {
        return passes == o.passes && red_wins == o.red_wins && green_wins == o.green_wins &&
               red_pain == o.red_pain && green_pain == o.green_pain;
    }
};
Outcome outcome(int passes)
{
    return {passes, ufo1.voitot, ufo2.voitot, ufo1.kesto, ufo2.kesto};
}

double median_seconds(std::vector<int> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    double m = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
    return m / 100.0;
}

} // namespace

int main(int argc, char **argv)
{
    const char *dir = getenv("VENNAROIKKA_DATA");
    if (!set_up(dir ? dir : VENNAROIKKA_DATA_DIR)) {
        fprintf(stderr, "cannot load the game's files\n");
        return 1;
    }
    int matches = argc > 1 ? atoi(argv[1]) : MATCHES;
    if (matches <= 0)
        matches = MATCHES;
    printf("%d matches a pairing, the four arenas in turn, capped at %d passes (%d s) as a draw.\n", matches,
           CAP, CAP / 100);
    printf(
        "Green is the level; Red is the opponent. 'designed walk': Red's position is moved by the designed\n"
        "bot's walk (rand() %% 15 every 30 or 40 passes, rand() %% 7 when put back), Red's keys up, never "
        "firing.\n"
        "'random Red': Red's controls, new ones every 10..40 passes at random. easy/normal/hard: the hunter\n"
        "pressing Red's controls.\n\n");
    printf("%-8s %-14s %5s %5s %5s %7s %10s\n", "level", "against", "won", "lost", "draw", "won %",
           "median s");
    const struct {
        int level;
        Opponent against;
    } pairings[] = {
        {SKILL_EASY, WALKER},        {SKILL_NORMAL, WALKER},        {SKILL_HARD, WALKER},
        {SKILL_EASY, RANDOM},        {SKILL_NORMAL, RANDOM},        {SKILL_HARD, RANDOM},
        {SKILL_EASY, HUNTER_EASY},   {SKILL_NORMAL, HUNTER_EASY},   {SKILL_HARD, HUNTER_EASY},
        {SKILL_EASY, HUNTER_NORMAL}, {SKILL_NORMAL, HUNTER_NORMAL}, {SKILL_HARD, HUNTER_NORMAL},
        {SKILL_EASY, HUNTER_HARD},   {SKILL_NORMAL, HUNTER_HARD},   {SKILL_HARD, HUNTER_HARD},
    };
    tell_slow = getenv("BOT_BENCH_SLOW") != nullptr;
    for (const auto &p : pairings) {
        Tally t;
        pairing_now++;
        for (int i = 0; i < matches; i++) {
            match_now = i;
            // What one match leaves to the next (the setup resets only part of
            // the match state), so that a match can be played again from where it began.
            static Snapshot before, after;
            Match_save(before);
            int passes = play(p.level, p.against, i % 4, unsigned(i + 1));
            t.lengths.push_back(passes);
            if (ufo2.Kuolema == Kuollut)
                t.lost++;
            else if (ufo1.Kuolema == Kuollut)
                t.won++;
            else
                t.drawn++;
            // Each match is played twice from where it began, the same seeds
            // playing it pass for pass, to time every pass twice.
            const std::vector<float> green_first = green_costs, red_first = red_costs;
            const Outcome was = outcome(passes);
            Match_save(after);
            Match_restore(before);
            if (!(outcome(play(p.level, p.against, i % 4, unsigned(i + 1))) == was)) {
                fprintf(stderr, "pairing %d, match %d played otherwise the second time\n", pairing_now, i);
                return 1;
            }
            Match_restore(after);
            note_costs(green_cost, green_first, green_costs);
            note_costs(red_cost, red_first, red_costs);
        }
        printf("%-8s %-14s %5d %5d %5d %6.1f%% %10.1f\n", skill_names[p.level], opponent_names[p.against],
               t.won, t.lost, t.drawn, 100.0 * t.won / matches, median_seconds(t.lengths));
        fflush(stdout);
    }
    printf("\nThe hunter's cost a pass, in the thread's CPU time. Every match is played twice and each pass "
           "counts\n"
           "at the lower of its two timings; 'first' takes the first alone, with the other programs' use of "
           "the\n"
           "machine in it. BOT_BENCH_SLOW=1 names the passes over %.0f us.\n",
           SLOW);
    for (const Cost *c : {&green_cost, &red_cost})
        printf("flying %-5s %s: mean %.2f us (first %.2f), max %.1f us (first %.1f); over %.0f us %ld, "
               "over 200 us %ld (first %ld) of %ld passes\n",
               c->who,
               c == &green_cost ? "(the press, the pass's key and pad lookups)" : "(the press alone)        ",
               c->n ? c->sum / c->n : 0.0, c->n ? c->raw_sum / c->n : 0.0, c->max, c->raw_max, SLOW,
               c->over_slow, c->over_200, c->raw_over_200, c->n);
    return 0;
}
