// test_replayplay.cpp -- matches recorded as replays while they are played,
// and replays played again: by the headless player (checksums, seeking,
// hotkeys, taking over) and by the game's own --replay.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/snapshot.h"
#include "match/loop.h"
#include "replay/encoder.h"
#include "replay/player.h"
#include "replay/reader.h"
#include "replay/recorder.h"
#include "shell/replays.h"
#include "shell/settings.h"
#include "tests/files.h"
#include "tests/fixture.h"
#include "tests/replay.h"

namespace {

std::string source(const std::string &name)
{
    return std::string(VENNAROIKKA_SOURCE_DIR) + "/tests/replays/" + name;
}

Recording recording(const std::string &name)
{
    std::string error;
    Recording r = ReadRecording(source(name + ".replay"), error);
    EXPECT_EQ(error, "");
    return r;
}

struct GameRun {
    int status;
    std::string out, err;
};

// The game itself with a home of its own and no display.
GameRun game(const TempDir &home, const std::string &args)
{
    const std::string command =
        "cd " VENNAROIKKA_DATA_DIR " && env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME=" + home.path +
        "/data XDG_CONFIG_HOME=" + home.path + "/config " VENNAROIKKA_GAME " " + args + " > " + home.path +
        "/out.txt 2> " + home.path + "/err.txt";
    const int status = system(command.c_str());
    auto text = [&](const char *name) {
        std::ifstream in(home / name);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text("out.txt"), text("err.txt")};
}

class ReplayPlay : public GameTest {
protected:
    InFolder data_folder{VENNAROIKKA_DATA_DIR};
    TempDir home;
    void TearDown() override
    {
        Recorder_install(false, 0);
        on_wait = nullptr;
        GameTest::TearDown();
    }
    Replay read(const std::string &path)
    {
        Replay r;
        std::string message;
        EXPECT_TRUE(Replay_read(path, r, message)) << message;
        return r;
    }
    // Every pass of the replay, from its setup; the player as it ends.
    void play_through(ReplayPlayer &p)
    {
        std::string message;
        ASSERT_TRUE(p.set_up(message)) << message;
        while (p.step(false, false)) {
        }
    }
};

// Recording changes nothing of the match, and the file holds what the live
// match was: its checksums, its end, its wins; the game's --verify takes it.
TEST_F(ReplayPlay, RecordedMatchIsTheLiveMatchAndVerifies)
{
    for (const char *name : {"cave_fight", "bot_empty"}) {
        SCOPED_TRACE(name);
        const Recording r = recording(name);
        std::vector<LiveCheck> live;
        std::filesystem::remove_all(home / "data");
        const std::string path = RecordMatch(r, home / "data/vennaroikka/replays", &live);
        ASSERT_NE(path, "");
        const long draws = Replay_draws();
        const uint64_t end = Match_checksum();
        // The same match without the recorder.
        Replay_start(r);
        for (Controls c : r.passes)
            if (!Replay_pass(r, c))
                break;
        EXPECT_EQ(Replay_draws(), draws);
        EXPECT_EQ(Match_checksum(), end);

        const Replay file = read(path);
        ASSERT_EQ(file.checks.size(), live.size());
        for (size_t i = 0; i < live.size(); i++) {
            EXPECT_EQ(file.checks[i].pass, live[i].pass);
            EXPECT_EQ(file.checks[i].value, live[i].value) << "pass " << live[i].pass;
        }
        EXPECT_EQ(file.end, REPLAY_OVER);
        EXPECT_EQ(file.passes, live.back().pass);
        EXPECT_EQ(file.wins[0], ufo1.voitot);
        EXPECT_EQ(file.wins[1], ufo2.voitot);
        EXPECT_EQ(file.header.bot, r.Boot);

        const GameRun run = game(home, "--replay " + path + " --verify");
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_NE(run.out.find("plays as recorded"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find(std::to_string(file.passes) + " passes"), std::string::npos) << run.out;
        // The newest in the replays' folder is the one just made.
        const std::string last = game(home, "--replay last --verify").out;
        EXPECT_EQ(last.substr(0, last.rfind(';')), run.out.substr(0, run.out.rfind(';')));
    }
}

// A state that leaves the recorded one is found at the first checksum after
// it, and --verify names that pass.
TEST_F(ReplayPlay, ChangedStateNamesTheFirstPassThatDiffers)
{
    const std::string path = RecordMatch(recording("cave_fight"), home / "replays");
    ReplayPlayer p;
    std::string message;
    ASSERT_TRUE(p.open(path, message)) << message;
    ASSERT_TRUE(p.set_up(message)) << message;
    while (p.pass() < 250)
        p.step(false, false);
    EXPECT_EQ(p.first_difference(), -1);
    ufo1.kesto++; // one byte of the state, as a game that plays otherwise would leave it
    while (p.step(false, false)) {
    }
    EXPECT_EQ(p.first_difference(), 300);
    EXPECT_EQ(p.last_agreed(), 200);
    EXPECT_FALSE(p.agrees());

    // A stored checksum changed, its part's CRC made good again: the file
    // reads, and --verify stops at that pass with status 1.
    Replay r = read(path);
    ASSERT_GT(r.checks.size(), 13u);
    ASSERT_EQ(r.checks[12].pass, 1200u);
    r.checks[12].value ^= 1;
    const std::vector<uint8_t> bytes = Replay_encode(r);
    std::ofstream(home / "changed.vrp", std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    const GameRun run = game(home, "--replay " + (home / "changed.vrp") + " --verify");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, home / "changed.vrp" +
                           ": the state differs from the recording at pass 1200 (it agreed at pass 1100)\n");
}

// Jumps back and forth by the snapshots land on the state that playing
// straight through reaches.
TEST_F(ReplayPlay, SeekingLandsWhereStraightPlayDoes)
{
    const std::string path = RecordMatch(recording("metal_black"), home / "replays");
    ReplayPlayer straight;
    std::string message;
    ASSERT_TRUE(straight.open(path, message));
    ASSERT_TRUE(straight.set_up(message));
    const uint32_t marks[] = {1, 499, 500, 1234, 4321, 7000, 7280};
    std::map<uint32_t, uint64_t> at;
    while (straight.step(false, false))
        for (uint32_t m : marks)
            if (straight.pass() == m)
                at[m] = Match_checksum();
    ASSERT_EQ(at.size(), std::size(marks));
    EXPECT_TRUE(straight.agrees());

    ReplayPlayer p;
    ASSERT_TRUE(p.open(path, message));
    ASSERT_TRUE(p.set_up(message));
    const uint32_t jumps[] = {4321, 1234, 7000, 500, 7280, 1, 4321, 499, 7280};
    for (uint32_t j : jumps) {
        p.seek(j, j % 2 == 1);
        EXPECT_EQ(p.pass(), j);
        EXPECT_EQ(Match_checksum(), at[j]) << "after a jump to pass " << j;
    }
    EXPECT_TRUE(p.done());
    EXPECT_EQ(p.first_difference(), -1);
}

// F2, F3 and F6's changes are recorded at their passes and played again
// where the match read them: the replay agrees to its end.
int f6_pass = -1, passes_played = 0;
void changing_options()
{
    if (passes_played + 1 != f6_pass)
        return;
    kello = 1;
    tormays = tormays == 2 ? 0 : 2;
    arena_choice = 2;
}

TEST_F(ReplayPlay, HotkeysPlayAgainWhereTheyWereTaken)
{
    const Recording r = recording("cave_fight");
    Replay_start(r);
    options_hook = changing_options;
    f6_pass = 1500;
    passes_played = 0;
    Recorder_install(true, 0, home / "replays");
    match_hooks.set_up();
    bool over = false;
    for (size_t i = 0; i < r.passes.size() && !over; i++) {
        const int pass = int(i) + 1;
        key[KEY_F2] = pass == 500 || pass == 2600;
        key[KEY_F3] = pass == 800;
        over = !Replay_pass(r, r.passes[i]);
        match_hooks.played();
        passes_played = pass;
    }
    key[KEY_F2] = key[KEY_F3] = 0;
    match_hooks.ended(over ? MATCH_OVER : MATCH_ESCAPED);
    const Replay file = read(Recorder_last_path());
    std::vector<std::pair<uint32_t, int>> keys;
    for (const ReplayEvent &e : file.events)
        keys.push_back({e.pass, e.key});
    const std::vector<std::pair<uint32_t, int>> expected = {{500, 2}, {800, 3}, {1500, 6}, {2600, 2}};
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(file.events[2].arena, 2);

    ReplayPlayer p;
    p.open(file);
    play_through(p);
    EXPECT_TRUE(p.agrees()) << "first difference at pass " << p.first_difference();
    EXPECT_EQ(p.pass(), file.passes);
    EXPECT_EQ(arena_choice, 2);
}

// A P taken in the match is shown while watching: for the frames it lasted,
// scaled by the watching speed, with the match's state untouched; a seek
// past it does not show it, one landing before it does.
TEST_F(ReplayPlay, RecordedPauseIsShownForItsFramesWhileWatching)
{
    Replay r = read(RecordMatch(recording("cave_fight"), home / "replays"));
    ReplayEvent pause;
    pause.pass = 300;
    pause.key = REPLAY_KEY_P;
    pause.frames = 40;
    r.events.insert(
        std::find_if(r.events.begin(), r.events.end(), [](const ReplayEvent &e) { return e.pass > 300; }),
        pause);
    const struct {
        double speed;
        uint32_t frames;
    } cases[] = {{1, 40}, {2, 20}, {0.5, 80}, {0.25, 160}};
    std::string message;
    for (const auto &c : cases) {
        ReplayPlayer p;
        p.open(r);
        ASSERT_TRUE(p.set_up(message)) << message;
        uint32_t frames = 0;
        while (!p.done() || p.pausing()) {
            p.watch_frame(c.speed, false);
            frames++;
        }
        EXPECT_EQ(p.pause_frames_shown(), c.frames) << "at speed " << c.speed;
        EXPECT_EQ(frames, uint32_t(std::ceil(r.passes / c.speed)) + c.frames) << "at speed " << c.speed;
        EXPECT_TRUE(p.agrees()) << "at speed " << c.speed << ", first difference at pass "
                                << p.first_difference();
    }

    ReplayPlayer p;
    p.open(r);
    ASSERT_TRUE(p.set_up(message)) << message;
    p.watch_frame(1, false);
    p.seek(310, false);
    p.watch_frame(1, false);
    EXPECT_FALSE(p.pausing());
    p.seek(299, false);
    p.watch_frame(1, false);
    EXPECT_TRUE(p.pausing()) << "the pause after a seek back was not shown";
    EXPECT_EQ(p.pass(), 300u);
}

// Enter's takeover: the match plays on from the pass on screen, recorded as
// a replay that starts from exactly that state and plays again as it went.
TEST_F(ReplayPlay, TakeoverRecordsANewReplayFromThatState)
{
    const std::string path = RecordMatch(recording("cave_fight"), home / "replays");
    ReplayPlayer p;
    std::string message;
    ASSERT_TRUE(p.open(path, message));
    ASSERT_TRUE(p.set_up(message));
    p.seek(2000, true);
    const uint64_t taken = Match_checksum();

    Recorder_install(true, 0, home / "replays");
    int waits = 0;
    on_wait = [&] {
        waits++;
        key[KEY_UP] = waits > 20 && waits < 120; // Green's thrust: the match goes on its own way
        key[KEY_ESC] = waits >= 300;
        key[KEY_SPACE] = waits > 300; // the result screen
    };
    PlayOn();
    const std::string made = Recorder_last_path();
    ASSERT_NE(made, path);
    const Replay taken_over = read(made);
    ASSERT_FALSE(taken_over.checks.empty());
    EXPECT_EQ(taken_over.checks[0].pass, 0u);
    EXPECT_EQ(taken_over.checks[0].value, taken);
    EXPECT_EQ(taken_over.end, REPLAY_ESCAPE);
    EXPECT_GT(taken_over.passes, 250u);

    ReplayPlayer again;
    again.open(taken_over);
    ASSERT_TRUE(again.set_up(message)) << message;
    EXPECT_EQ(Match_checksum(), taken);
    while (again.step(false, false)) {
    }
    EXPECT_TRUE(again.agrees()) << "first difference at pass " << again.first_difference();
}

// A folder that cannot be made: one warning, no file, and the match as it
// would have been.
TEST_F(ReplayPlay, UnwritableFolderWarnsOnceAndThePlayGoesOn)
{
    std::ofstream(home / "file") << "not a folder";
    testing::internal::CaptureStderr();
    const std::string path = RecordMatch(recording("cave_fight"), home / "file/replays");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(path, "");
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("cannot record this match"), std::string::npos) << err;
    EXPECT_EQ(ufo2.voitot, 2);
}

// keep = 2: after each match the oldest of ours beyond two go, nothing else.
TEST_F(ReplayPlay, KeepRemovesTheOldestOfOurs)
{
    const std::string folder = home / "replays";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/notes.txt") << "mine";
    std::ofstream(folder + "/2000-01-01_00-00-00_old-vs-older.vrp") << "\x89VRP\r\n\x1a\n";
    const Recording r = recording("bot_empty");
    std::vector<std::string> made;
    for (int i = 0; i < 3; i++)
        made.push_back(RecordMatch(r, folder, nullptr, 2));
    std::vector<std::string> left;
    for (const auto &f : std::filesystem::directory_iterator(folder))
        left.push_back(f.path().string());
    // Matches of one second are told apart by -2, -3: names do not sort by age.
    std::vector<std::string> want{made[1], made[2], folder + "/notes.txt"};
    std::sort(left.begin(), left.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(left, want);
}

// [replays] record = off: the hooks are not installed.
TEST_F(ReplayPlay, RecordOffInstallsNoHooks)
{
    std::ofstream(home / "settings.cfg") << "[replays]\nrecord = off\nkeep = 5\n";
    snprintf(settings_file, sizeof settings_file, "%s", (home / "settings.cfg").c_str());
    Settings_read();
    EXPECT_STREQ(Setting("replays", "keep"), "5");
    Replays_from_settings();
    EXPECT_EQ(match_hooks.set_up, nullptr);
    Settings_defaults();
    Replays_from_settings();
    EXPECT_NE(match_hooks.set_up, nullptr);
}

// What --replay refuses: one line on stderr and status 1, before any window.
TEST_F(ReplayPlay, RefusedFilesExitWithOneLine)
{
    const std::string path = RecordMatch(recording("bot_empty"), home / "replays");
    Replay other = read(path);
    other.header.game_version = "0.9";
    const std::vector<uint8_t> bytes = Replay_encode(other);
    std::ofstream(home / "old.vrp", std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    std::ofstream(home / "junk.vrp") << "not a replay at all";
    std::ifstream whole(path, std::ios::binary);
    std::string cut((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
    cut.resize(40);
    std::ofstream(home / "cut.vrp", std::ios::binary) << cut;
    TempDir empty;
    struct Case {
        std::string args, says;
    } const cases[] = {
        {"--replay " + (home / "old.vrp"), "recorded by version 0.9"},
        {"--replay " + (home / "junk.vrp"), "not a replay"},
        {"--replay " + (home / "cut.vrp") + " --verify", "cut.vrp"},
        {"--replay " + (home / "none.vrp") + " --verify", "none.vrp"},
        {"--replay last", "no replays yet"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args);
        const GameRun run = game(empty, c.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
    // A file cut in its last part plays up to where it ends, saying so.
    std::string most((std::istreambuf_iterator<char>(std::ifstream(path, std::ios::binary).rdbuf())),
                     std::istreambuf_iterator<char>());
    most.resize(most.size() - 20);
    std::ofstream(home / "short.vrp", std::ios::binary) << most;
    const GameRun cut_run = game(empty, "--replay " + (home / "short.vrp") + " --verify");
    EXPECT_EQ(cut_run.status, 0) << cut_run.out << cut_run.err;
    EXPECT_NE(cut_run.out.find("(cut short)"), std::string::npos) << cut_run.out;
    EXPECT_EQ(std::count(cut_run.err.begin(), cut_run.err.end(), '\n'), 1) << cut_run.err;
    // --verify checks one made with other files all the same, saying so.
    const GameRun run = game(empty, "--replay " + (home / "old.vrp") + " --verify");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("recorded by version 0.9"), std::string::npos) << run.err;
}

} // namespace
