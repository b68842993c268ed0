// replay.cpp -- reading, writing and playing recorded matches, and the rand()
// draw count (the test programs are linked with --wrap=rand).
#include "tests/replay.h"

#include <allegro.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "match/controls.h"
#include "match/loop.h"
#include "match/setup.h"
#include "match/state.h"
#include "base/snapshot.h"
#include "replay/recorder.h"
#include "shell/dialogs.h"
#include "shell/menu.h"
#include "shell/options.h"
#include "base/resources.h"
#include "tests/fixture.h"

namespace {

// Counted by __wrap_rand and zeroed by Replay_start before the setup runs, so draws made in the
// setup count too.
long draws = 0;

// Indexed by Recording's arena: reading searches this table and writing prints from it, so the
// order must stay that of the map choice.
const char *const arena_names[] = {"Cave", "Empty", "Nice", "Metal"};
// Letter i stands for control first + i, so the order must follow ReplayControl within a side.
const char side_letters[] = "LRTBMP";

// One side's six controls as letters, '-' for a control not held.
std::string side_text(Controls c, int first)
{
    std::string s;
    for (int i = 0; i < 6; i++)
        s += (c >> (first + i)) & 1 ? side_letters[i] : '-';
    return s;
}

// Adds one side's bits to c without clearing it, so two calls build both sides' controls. Each
// letter must stand in its own column: "--T--P" from RED_LEFT sets bits 2 and 5, which is 36. On
// false c may be partly filled.
bool side_parse(const std::string &s, int first, Controls &c)
{
    if (s.size() != 6)
        return false;
    for (int i = 0; i < 6; i++) {
        if (s[i] == side_letters[i])
            c |= 1u << (first + i);
        else if (s[i] != '-')
            return false;
    }
    return true;
}

// How far new_sounds has read into the sounds list; entries before this index are already
// reported.
size_t sounds_seen = 0;

// Finds the sample by its pointer, so the tables must follow the order of the loaded samples.
// Voices come in threes: index 7 is voice 2, cry 1, "Odd.phaser_hit".
std::string sound_name(SAMPLE *spl)
{
    static const char *const effects[] = {"shot_end", "missile", "effect2", "effect3", "phaser"};
    static const char *const voices[] = {"Mad", "Happy", "Odd", "Kid"};
    static const char *const cries[] = {"missile_hit", "phaser_hit", "win"};
    for (int i = 0; i < SND_COUNT; i++)
        if (spl == Smp(sound01, i))
            return effects[i];
    for (int i = 0; i < VOICE_SAMPLES; i++)
        if (spl == Smp(sound02, i))
            return std::string(voices[i / 3]) + "." + cries[i % 3];
    return "unknown";
}

// A template because missiles and phasers are different slot types; a slot counts only while its
// viuh is 1.
template <typename Slot> int in_flight(const Slot *group, int slots)
{
    int n = 0;
    for (int i = 0; i < slots; i++)
        n += group[i].viuh == 1;
    return n;
}

// SpecOn is shown as the cloak only for a ship whose Special is 1; for other ships the field stays
// 0.
void side_fields(TraceLine &t, const char *side, const alus &u, const missile *m, const phasers *p)
{
    std::string s = side;
    t.push_back({s + ".x", std::to_string(u.x)});
    t.push_back({s + ".y", std::to_string(u.y)});
    t.push_back({s + ".heading", std::to_string(u.suunta)});
    t.push_back({s + ".pain", std::to_string(u.kesto)});
    t.push_back({s + ".wins", std::to_string(u.voitot)});
    t.push_back({s + ".death", std::to_string(u.Kuolema)});
    t.push_back({s + ".cloak", std::to_string(u.Special == 1 ? u.SpecOn : 0)});
    t.push_back({s + ".missiles", std::to_string(in_flight(m, MISSILE_SLOTS))});
    t.push_back({s + ".phasers", std::to_string(in_flight(p, PHASER_SLOTS))});
}

// Takes the sounds as text because new_sounds gives them out once, and the caller also needs them
// to decide whether to write a line.
TraceLine state_line(int pass, const std::string &played, bool over)
{
    TraceLine t = Replay_ships(pass);
    t.push_back({"draws", std::to_string(draws)});
    t.push_back({"sounds", played.empty() ? "-" : played});
    t.push_back({"over", over ? "1" : "0"});
    return t;
}

// The sounds played since the last call, in order.
std::string new_sounds()
{
    std::string s;
    for (; sounds_seen < sounds.size(); sounds_seen++)
        s += (s.empty() ? "" : ",") + sound_name(sounds[sounds_seen].spl);
    return s;
}

} // namespace

// With --wrap=rand the linker sends the program's rand() calls to __wrap_rand and binds
// __real_rand to the library's own, so counting leaves the numbers drawn unchanged.
extern "C" int __real_rand();
extern "C" int __wrap_rand()
{
    draws++;
    return __real_rand();
}

long Replay_draws()
{
    return draws;
}

TraceLine Replay_ships(int pass)
{
    TraceLine t{{"pass", std::to_string(pass)}};
    side_fields(t, "red", ufo1, kaveri1, laser1);
    side_fields(t, "green", ufo2, kaveri2, laser2);
    return t;
}

// The recording's controls of this pass, put into the game's table of held
// controls in place of the keys.
Controls replay_held = 0;
// Writes every entry, held or not, so nothing stays from the pass before. Green's thrust, bit 1 *
// 6 + 2 = 8, lands in controls_held[1][2].
void hold_recorded()
{
    for (int side = 0; side < 2; side++)
        for (int c = 0; c < CONTROL_COUNT; c++)
            controls_held[side][c] = (replay_held >> (side * CONTROL_COUNT + c)) & 1;
}
// hold_recorded finds bits by arithmetic alone, so a control added or moved in one enum but not
// the other would press the wrong key.
static_assert(RED_LEFT + int(C_PHASER) == RED_PHASER && int(GREEN_LEFT) == int(CONTROL_COUNT) &&
                  int(REPLAY_CONTROLS) == 2 * int(CONTROL_COUNT),
              "a recording's columns are the game's controls, Red's then Green's");

// The hook reads replay_held whenever it is called, so these controls stay held until the next
// call here or a release.
void replay_apply_controls(Controls c)
{
    replay_held = c;
    controls_hook = hold_recorded;
}

void replay_release_controls()
{
    replay_held = 0;
    controls_hook = nullptr;
}

// Settings come first, in any order, and those left out keep Recording's defaults; after the word
// "controls" each line is a run of passes.
Recording ReadRecording(const std::string &path, std::string &error)
{
    Recording r;
    std::ifstream in(path);
    if (!in) {
        error = "cannot open " + path;
        return {};
    }
    std::string line;
    int number = 0;
    bool controls = false;
    // Returns an empty Recording, so settings and passes read before the fault never reach the
    // caller.
    auto fault = [&](const std::string &what) {
        error = path + ":" + std::to_string(number) + ": " + what;
        return Recording{};
    };
    while (std::getline(in, line)) {
        number++;
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        if (controls) {
            long count = 0;
            std::string red_row, green_row;
            Controls c = 0;
            // The count must be above zero, since a negative one would turn into a huge length in
            // the insert below. "12 --T--P L-T---" appends 12 passes of 4 + 32 + 64 + 256 = 356.
            if (!(words >> count >> red_row >> green_row) || count <= 0 ||
                !side_parse(red_row, RED_LEFT, c) || !side_parse(green_row, GREEN_LEFT, c))
                return fault("expected: passes, Red's and Green's controls (like 12 --T--P L-T---)");
            r.passes.insert(r.passes.end(), count, c);
            continue;
        }
        std::string name, value;
        words >> name >> value;
        if (name == "controls") {
            controls = true;
            continue;
        }
        if (name == "arena") {
            r.arena = -1;
            for (int i = 0; i < 4; i++)
                if (value == arena_names[i])
                    r.arena = i;
            if (r.arena < 0)
                return fault("no arena " + value);
            continue;
        }
        int *field = name == "red_alus"     ? &r.red_alus
                     : name == "green_alus" ? &r.green_alus
                     : name == "red_voc"    ? &r.red_voc
                     : name == "green_voc"  ? &r.green_voc
                     : name == "tormays"    ? &r.tormays
                     : name == "Boot"       ? &r.Boot
                                            : nullptr;
        char *end = nullptr;
        long v = strtol(value.c_str(), &end, 10);
        // An empty value needs its own test: strtol stops at once on its terminating zero, which
        // *end alone would accept as a number.
        if (!field || value.empty() || *end)
            return fault("unknown line: " + line);
        *field = static_cast<int>(v);
    }
    // Makes empty passes a sure sign of failure for callers that look only at the result.
    if (r.passes.empty())
        return fault("no controls");
    return r;
}

// about goes out as it is, so it must be whole '#' lines ending in a newline or the reader will
// take it for settings. arena must be 0 to 3, as it indexes the names.
bool WriteRecording(const std::string &path, const Recording &r, const std::string &about)
{
    std::ofstream out(path);
    out << about << "# Setup: the selections and options, then per line: passes, Red's and Green's controls\n"
        << "# (L left, R right, T thrust, B reverse, M missile, P phaser, - not held).\n"
        << "red_alus " << r.red_alus << "\ngreen_alus " << r.green_alus << "\nred_voc " << r.red_voc
        << "\ngreen_voc " << r.green_voc << "\narena " << arena_names[r.arena] << "\ntormays " << r.tormays
        << "\nBoot " << r.Boot << "\ncontrols\n";
    // Each round writes one run of equal passes and jumps past it; three passes of one value and
    // two of another give lines starting 3 and 2.
    for (size_t i = 0; i < r.passes.size();) {
        size_t j = i;
        while (j < r.passes.size() && r.passes[j] == r.passes[i])
            j++;
        out << j - i << ' ' << side_text(r.passes[i], RED_LEFT) << ' ' << side_text(r.passes[i], GREEN_LEFT)
            << '\n';
        i = j;
    }
    return static_cast<bool>(out);
}

void Replay_start(const Recording &r)
{
    ResetGame();
    replay_release_controls();
    red_alus = r.red_alus;
    green_alus = r.green_alus;
    red_voc = r.red_voc;
    green_voc = r.green_voc;
    arena_choice = r.arena;
    tormays = r.tormays;
    VialaKerranPojat();
    draws = 0;
    // Skips sounds from earlier matches but is set before the setup, so a sound played by the
    // setup shows in the pass 0 line.
    sounds_seen = sounds.size();
    if (r.Boot)
        BotGame_setup(Chosen_skill());
    else
        NewGame_setup();
}

// Boot must be the same as in Replay_start, since it picks the pass that belongs to the setup. The
// controls stay held afterwards; the caller releases them.
bool Replay_pass(const Recording &r, Controls c)
{
    replay_apply_controls(c);
    return r.Boot ? BotGame_pass() : NewGame_pass();
}

std::vector<TraceLine> Play(const Recording &r)
{
    std::vector<TraceLine> trace;
    Replay_start(r);
    trace.push_back(state_line(0, new_sounds(), false));
    for (size_t i = 0; i < r.passes.size(); i++) {
        int pass = static_cast<int>(i) + 1;
        bool over = !Replay_pass(r, r.passes[i]);
        // Called on every pass, even one that gets no line, so that a line names only its own
        // pass's sounds.
        std::string played = new_sounds();
        // A silent recording of 120 passes that does not end the match gives lines for passes 0,
        // 50, 100 and 120.
        if (over || pass % 50 == 0 || !played.empty() || i + 1 == r.passes.size())
            trace.push_back(state_line(pass, played, over));
        if (over)
            break;
    }
    replay_release_controls();
    return trace;
}

std::string TraceText(const TraceLine &line)
{
    std::string s;
    for (const auto &f : line)
        s += (s.empty() ? "" : " ") + f.first + "=" + f.second;
    return s;
}

// Undoes TraceText, which puts blanks between fields, so names and values must hold none. The
// split is at the first '=', and a word without one becomes a name with an empty value.
TraceLine ParseTrace(const std::string &text)
{
    TraceLine t;
    std::istringstream words(text);
    std::string w;
    while (words >> w) {
        size_t eq = w.find('=');
        if (eq == std::string::npos)
            t.push_back({w, ""});
        else
            t.push_back({w.substr(0, eq), w.substr(eq + 1)});
    }
    return t;
}

std::string RecordMatch(const Recording &r, const std::string &folder, std::vector<LiveCheck> *live, int keep)
{
    Replay_start(r);
    // The recorder goes in once the match is set up, and this function then calls its hooks by
    // hand: set_up once, played after each pass, ended last.
    Recorder_install(true, keep, folder);
    match_hooks.set_up();
    if (live)
        live->push_back({0, Match_checksum()});
    bool over = false;
    unsigned pass = 0;
    for (size_t i = 0; i < r.passes.size() && !over; i++) {
        over = !Replay_pass(r, r.passes[i]);
        match_hooks.played();
        pass++;
        // With 250 passes and no earlier end, live gets passes 0, 100, 200 and 250.
        if (live && (pass % 100 == 0 || over || i + 1 == r.passes.size()))
            live->push_back({pass, Match_checksum()});
    }
    // A recording that runs out before the match is decided is closed as one the players left.
    match_hooks.ended(over ? MATCH_OVER : MATCH_ESCAPED);
    replay_release_controls();
    const std::string made = Recorder_last_path();
    Recorder_install(false, 0);
    return made;
}
