// The match state saved and restored whole: a recorded match played on from
// a restored state plays as it did, in this process and in a fresh one; every
// byte of the state is in its checksum; rand() goes on from where it was; a
// pass without drawing and sound leaves the same state.
#include "tests/fixture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <xxhash.h>

#include "base/output.h"
#include "base/snapshot.h"
#include "match/state.h"
#include "base/resources.h"
#include "tests/files.h"
#include "tests/replay.h"

namespace {

const std::string replays = std::string(VENNAROIKKA_SOURCE_DIR) + "/tests/replays/";
const char *const recorded[] = {"cave_fight", "metal_black", "bot_empty"};

Recording Load(const std::string &name)
{
    std::string error;
    Recording r = ReadRecording(replays + name + ".replay", error);
    EXPECT_TRUE(error.empty()) << error;
    return r;
}

// One pass as a test sees it: the traced fields, the checksum, the rand()
// draws the pass made and the sounds it played (by their place in the data).
struct Seen {
    std::string trace;
    uint64_t checksum;
    long draws;
    std::string played;
    bool operator==(const Seen &o) const
    {
        return trace == o.trace && checksum == o.checksum && draws == o.draws && played == o.played;
    }
};

std::ostream &operator<<(std::ostream &out, const Seen &s)
{
    return out << s.trace << " checksum=" << std::hex << s.checksum << std::dec << " draws=" << s.draws
               << " sounds=" << s.played;
}

// Passes from..from+n-1 of the recording (or up to the match's end) from the
// state as it is.
std::vector<Seen> PlayOn(const Recording &r, size_t from, size_t n)
{
    std::vector<Seen> seen;
    for (size_t i = from; i < from + n && i < r.passes.size(); i++) {
        const long before = Replay_draws();
        const size_t sounds_before = sounds.size();
        const bool on = Replay_pass(r, r.passes[i]);
        std::string played;
        for (size_t j = sounds_before; j < sounds.size(); j++)
            played += std::to_string(Resource_place(sounds[j].spl)) + "/" + std::to_string(sounds[j].vol) +
                      "/" + std::to_string(sounds[j].pan) + "/" + std::to_string(sounds[j].freq) + " ";
        seen.push_back(
            {TraceText(Replay_ships(int(i) + 1)), Match_checksum(), Replay_draws() - before, played});
        if (!on)
            break;
    }
    return seen;
}

// Plays the recording from its setup up to (not into) pass `to`; false if
// the match ended before it.
bool PlayTo(const Recording &r, size_t &at, size_t to)
{
    for (; at < to; at++)
        if (!Replay_pass(r, r.passes[at]))
            return false;
    return true;
}

// Passes into each recording at which a test saves: chosen at random over the
// whole match (a fixed seed, so a failure comes back), the first pass and one
// near the end among them.
std::vector<size_t> SavePoints(const Recording &r, int count, unsigned seed)
{
    std::mt19937 pick(seed);
    std::vector<size_t> at{0, r.passes.size() - 60};
    std::uniform_int_distribution<size_t> any(1, r.passes.size() - 61);
    while (int(at.size()) < count)
        at.push_back(any(pick));
    std::sort(at.begin(), at.end());
    return at;
}

class State : public GameTest {
protected:
    void TearDown() override
    {
        replay_release_controls();
        GameTest::TearDown();
    }
    InFolder data_folder{VENNAROIKKA_DATA_DIR};
};

// From each recorded match, at many passes: save, play n passes, restore,
// play the same n again: the same fields, checksums and draws, pass for pass.
TEST_F(State, RestoredMatchPlaysOnAsItDid)
{
    const size_t n = 150;
    for (const char *name : recorded) {
        SCOPED_TRACE(name);
        Recording r = Load(name);
        Replay_start(r);
        size_t at = 0;
        for (size_t k : SavePoints(r, 25, 7)) {
            ASSERT_TRUE(PlayTo(r, at, k)) << "the match ended before pass " << k;
            Snapshot saved;
            Match_save(saved);
            const uint64_t at_k = Match_checksum();
            const std::vector<Seen> first = PlayOn(r, k, n);
            ASSERT_NE(Match_checksum(), at_k) << "pass " << k << ": the passes changed nothing";
            Match_restore(saved);
            ASSERT_EQ(Match_checksum(), at_k) << "pass " << k;
            const std::vector<Seen> again = PlayOn(r, k, n);
            ASSERT_EQ(first.size(), again.size()) << "pass " << k;
            for (size_t i = 0; i < first.size(); i++)
                ASSERT_EQ(first[i], again[i]) << "saved at pass " << k << ", " << i + 1 << " passes on";
            Match_restore(saved);
        }
    }
}

// The child half of FreshProcessPlaysOnAsThisOne, run only when that test
// starts this program again: VENNAROIKKA_STATE_CHILD names the recording, the
// pass the bytes were saved at, how many passes to play, the bytes' file and
// the file to write what it saw into.
TEST_F(State, DISABLED_ChildPlaysOnFromBytes)
{
    const char *job = getenv("VENNAROIKKA_STATE_CHILD");
    ASSERT_NE(job, nullptr);
    std::istringstream words(job);
    std::string name, bytes_file, out_file;
    size_t k = 0, n = 0;
    ASSERT_TRUE(words >> name >> k >> n >> bytes_file >> out_file) << job;
    Recording r = Load(name);
    std::ifstream in(bytes_file, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Snapshot s;
    ASSERT_TRUE(Snapshot_from_bytes(bytes.data(), bytes.size(), s));
    Match_restore(s);
    std::ofstream out(out_file);
    out << std::hex << Match_checksum() << std::dec << '\n';
    for (const Seen &seen : PlayOn(r, k, n))
        out << seen << '\n';
}

std::vector<std::string> Lines(const std::string &path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The bytes of a state saved mid-match, read back by a fresh start of this
// program (nothing of this process's memory with it), play the match on as
// this process does.
TEST_F(State, FreshProcessPlaysOnAsThisOne)
{
    const size_t n = 300;
    TempDir dir;
    for (const char *name : recorded) {
        SCOPED_TRACE(name);
        Recording r = Load(name);
        Replay_start(r);
        size_t at = 0;
        for (size_t k : SavePoints(r, 3, 11)) {
            ASSERT_TRUE(PlayTo(r, at, k));
            Snapshot saved;
            Match_save(saved);
            const std::vector<unsigned char> bytes = Snapshot_bytes(saved);
            const std::string bytes_file = dir.path + "/state.bin", out_file = dir.path + "/seen.txt";
            {
                std::ofstream b(bytes_file, std::ios::binary);
                b.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
            }
            std::ostringstream want;
            want << std::hex << Match_checksum() << std::dec << '\n';
            for (const Seen &seen : PlayOn(r, k, n))
                want << seen << '\n';
            Match_restore(saved);

            remove(out_file.c_str());
            const std::string job = std::string(name) + " " + std::to_string(k) + " " + std::to_string(n) +
                                    " " + bytes_file + " " + out_file;
            pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                setenv("VENNAROIKKA_STATE_CHILD", job.c_str(), 1);
                setenv("XDG_CONFIG_HOME", dir.path.c_str(), 1);
                setenv("XDG_DATA_HOME", dir.path.c_str(), 1);
                if (!freopen("/dev/null", "w", stdout))
                    _exit(126);
                execl("/proc/self/exe", "unit_tests", "--gtest_also_run_disabled_tests",
                      "--gtest_filter=State.DISABLED_ChildPlaysOnFromBytes", static_cast<char *>(nullptr));
                _exit(127);
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                << "the fresh process failed, status " << status;
            std::vector<std::string> expected;
            std::istringstream lines(want.str());
            for (std::string line; std::getline(lines, line);)
                expected.push_back(line);
            const std::vector<std::string> got = Lines(out_file);
            ASSERT_EQ(got.size(), expected.size()) << "saved at pass " << k;
            for (size_t i = 0; i < got.size(); i++)
                ASSERT_EQ(got[i], expected[i]) << "saved at pass " << k << ", line " << i;
        }
    }
}

// The checksum is the hash of the bytes form, and every 4-byte word of the
// state but rand()'s position word changes it when changed; each picture or
// sample a ship points at does, by which one it is.
TEST_F(State, EveryPartOfTheStateIsInTheChecksum)
{
    Recording r = Load("metal_black");
    Replay_start(r);
    size_t at = 0;
    ASSERT_TRUE(PlayTo(r, at, 2000));
    Snapshot saved;
    Match_save(saved);
    const uint64_t base = Match_checksum();
    const std::vector<unsigned char> bytes = Snapshot_bytes(saved);
    EXPECT_EQ(base, XXH3_64bits(bytes.data() + 16, bytes.size() - 16));

    unsigned char *state = reinterpret_cast<unsigned char *>(&the_match);
    const unsigned char *ptrs[] = {reinterpret_cast<unsigned char *>(&ufo1.tuska1),
                                   reinterpret_cast<unsigned char *>(&ufo2.tuska1)};
    const size_t rand_word = offsetof(MatchState, rand_state);
    int words = 0;
    std::vector<size_t> missed;
    for (size_t o = 0; o + 4 <= sizeof the_match; o += 4) {
        bool pointer = false;
        for (const unsigned char *p : ptrs)
            pointer = pointer || (state + o >= p && state + o < p + 40);
        if (pointer || o == rand_word)
            continue;
        state[o] ^= 1;
        if (Match_checksum() == base)
            missed.push_back(o);
        state[o] ^= 1;
        words++;
    }
    EXPECT_TRUE(missed.empty()) << missed.size() << " words change nothing, the first at byte " << missed[0];
    EXPECT_GT(words, int(sizeof the_match / 4) - 32);
    EXPECT_EQ(Match_checksum(), base);

    // rand()'s position: the next place in its table.
    Snapshot moved = saved;
    moved.state.rand_state[0] += 5;
    Match_restore(moved);
    EXPECT_NE(Match_checksum(), base);
    Match_restore(saved);

    // Each picture and sample, by place: another one changes it, the same
    // one at another address would not.
    for (alus *u : {&ufo1, &ufo2}) {
        BITMAP *kuva = u->kuva, *miss = u->MissKuva;
        SAMPLE *t1 = u->tuska1, *t2 = u->tuska2, *w = u->win;
        u->kuva = u->kuva == Cloaking ? Own : Cloaking;
        EXPECT_NE(Match_checksum(), base);
        u->kuva = kuva;
        u->MissKuva = Bmp(missiles, MIS_COUNT - 1) == miss ? Bmp(missiles, 1) : Bmp(missiles, MIS_COUNT - 1);
        EXPECT_NE(Match_checksum(), base);
        u->MissKuva = miss;
        for (SAMPLE **s : {&u->tuska1, &u->tuska2, &u->win}) {
            SAMPLE *was = *s;
            *s = was == Smp(sound02, 0) ? Smp(sound02, 1) : Smp(sound02, 0);
            EXPECT_NE(Match_checksum(), base);
            *s = was;
        }
        EXPECT_TRUE(u->tuska1 == t1 && u->tuska2 == t2 && u->win == w);
    }
    EXPECT_EQ(Match_checksum(), base);
}

// The bytes form read back is the state itself; bytes of another size, with
// another mark or naming a picture the data does not have are refused.
TEST_F(State, BytesReadBackOrRefused)
{
    Recording r = Load("metal_black");
    Replay_start(r);
    size_t at = 0;
    ASSERT_TRUE(PlayTo(r, at, 3000));
    ASSERT_EQ(ufo2.Special, 1);
    Snapshot saved, read;
    Match_save(saved);
    std::vector<unsigned char> bytes = Snapshot_bytes(saved);
    ASSERT_TRUE(Snapshot_from_bytes(bytes.data(), bytes.size(), read));
    EXPECT_EQ(memcmp(&read.state, &saved.state, sizeof saved.state), 0);

    struct Damage {
        const char *what;
        std::function<void(std::vector<unsigned char> &)> apply;
    };
    const size_t kuva = 16 + offsetof(MatchState, ufo1) + offsetof(alus, kuva);
    const Damage damages[] = {
        {"one byte short", [](std::vector<unsigned char> &b) { b.pop_back(); }},
        {"one byte more", [](std::vector<unsigned char> &b) { b.push_back(0); }},
        {"another mark", [](std::vector<unsigned char> &b) { b[0] ^= 1; }},
        {"another size in the head", [](std::vector<unsigned char> &b) { b[8] ^= 1; }},
        {"a picture past the ships' datafile", [kuva](std::vector<unsigned char> &b) { b[kuva] = 99; }},
        {"a datafile that is not there", [kuva](std::vector<unsigned char> &b) { b[kuva + 2] = 40; }},
    };
    for (const Damage &d : damages) {
        std::vector<unsigned char> bad = bytes;
        d.apply(bad);
        Snapshot untouched = saved;
        EXPECT_FALSE(Snapshot_from_bytes(bad.data(), bad.size(), untouched)) << d.what;
        EXPECT_EQ(memcmp(&untouched.state, &saved.state, sizeof saved.state), 0) << d.what;
    }
}

// rand() is glibc's own, unseeded as at program start, and goes on from a
// restored state exactly as glibc's would have: 10^6 draws from several
// seeds against glibc's generator on a buffer of the test's own, with saves
// and restores on the way.
TEST_F(State, RandIsGlibcsAndGoesOnFromARestore)
{
    Match_restore(Match_at_start());
    // glibc's first unseeded draws.
    const int first[] = {1804289383, 846930886, 1681692777, 1714636915, 1957747793, 424238335};
    for (int want : first)
        EXPECT_EQ(rand(), want);

    for (unsigned seed : {1u, 2u, 42u, 4242u, 2654435761u}) {
        SCOPED_TRACE(seed);
        char buffer[128];
        random_data reference{};
        ASSERT_EQ(initstate_r(seed, buffer, sizeof buffer, &reference), 0);
        srand(seed);
        Snapshot saved;
        int mismatches = 0;
        for (int i = 0; i < 1000000; i++) {
            if (i % 99991 == 500) {
                // Draws past a save are undone by its restore.
                Match_save(saved);
                for (int j = 0; j < 1 + i % 37; j++)
                    (void)rand();
                Match_restore(saved);
            }
            int32_t want;
            random_r(&reference, &want);
            mismatches += rand() != want;
        }
        EXPECT_EQ(mismatches, 0);
    }
}

// With the drawing and the sound off, every recorded match leaves the same
// state pass for pass, the same rand() draws, and nothing drawn or played.
TEST_F(State, PassWithoutDrawingAndSoundLeavesTheSameState)
{
    for (const char *name : recorded) {
        SCOPED_TRACE(name);
        Recording r = Load(name);
        Replay_start(r);
        const std::vector<Seen> shown = PlayOn(r, 0, r.passes.size());
        Replay_start(r);
        match_output = MatchOutput{false, false};
        clear_to_color(buf, 77);
        clear_to_color(screen, 78);
        const size_t sounds_before = sounds.size();
        std::vector<Seen> computed = PlayOn(r, 0, r.passes.size());
        match_output = MatchOutput{};
        ASSERT_EQ(shown.size(), computed.size());
        for (size_t i = 0; i < shown.size(); i++) {
            computed[i].played = shown[i].played; // none was, as the log says below
            ASSERT_EQ(shown[i], computed[i]) << "pass " << i + 1;
        }
        EXPECT_EQ(sounds.size(), sounds_before) << "sounds played with the sound off";
        int drawn = 0;
        for (int y = 0; y < 600; y++)
            for (int x = 0; x < 800; x++)
                drawn += getpixel(buf, x, y) != 77 || getpixel(screen, x, y) != 78;
        EXPECT_EQ(drawn, 0) << "pixels drawn with the drawing off";
    }
}

} // namespace
