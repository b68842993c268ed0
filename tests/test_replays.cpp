// Recorded matches played through the game's own setup and passes, against
// the traces recorded beside them. VENNAROIKKA_RERECORD=1 writes the traces
// anew instead (see tests/replays/README.md).
#include "tests/fixture.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include "tests/files.h"
#include "tests/replay.h"

namespace {

// Built on the source directory, because the tests run inside the data folder and the recordings
// and traces lie elsewhere.
const std::string replays = std::string(VENNAROIKKA_SOURCE_DIR) + "/tests/replays/";

// Runs the game out of the data folder, where the map files are.
class Replays : public GameTest {
protected:
    void TearDown() override
    {
        // Done here rather than at the end of a test body, since an ASSERT that fails leaves the
        // body early while TearDown still runs.
        replay_release_controls();
        GameTest::TearDown();
    }
    // As a member it is made before SetUp and destroyed after TearDown, so it covers both.
    InFolder data_folder{VENNAROIKKA_DATA_DIR};
};

// Blank lines and lines starting with # are dropped, among them the heading that write_trace puts
// on top. A file that cannot be opened gives an empty list, which check() reports as a missing
// trace.
std::vector<std::string> trace_file(const std::string &path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#')
            lines.push_back(line);
    return lines;
}

void write_trace(const std::string &path, const std::vector<TraceLine> &trace)
{
    std::ofstream out(path);
    out << "# What the recording beside this file played: after setup (pass 0), every 50th pass, every\n"
        << "# pass with a sound and the last. Written by VENNAROIKKA_RERECORD=1 (tests/replays/README.md).\n";
    for (const TraceLine &t : trace)
        out << TraceText(t) << '\n';
    // A stream that could not be opened stays failed through the writes after it, so one test at
    // the end is enough for both.
    ASSERT_TRUE(out) << path;
}

// The first pass and field where the replay leaves its trace, or "".
std::string first_difference(const std::vector<std::string> &recorded, const std::vector<TraceLine> &now)
{
    // Runs to the longer of the two lists, so extra lines on either side count as a difference:
    // with 3 recorded and 4 now, i = 3 reports that the replay goes on.
    for (size_t i = 0; i < recorded.size() || i < now.size(); i++) {
        if (i == recorded.size())
            return "the replay goes on past the recorded trace's end: " + TraceText(now[i]);
        if (i == now.size())
            return "the replay ended before the recorded line " + recorded[i];
        TraceLine was = ParseTrace(recorded[i]);
        const TraceLine &is = now[i];
        std::ostringstream why;
        std::string both = "\n  recorded: " + recorded[i] + "\n  now:      " + TraceText(is);
        // The first field holds the pass number. When the two lines are for different passes, the
        // earlier one is named: recorded 150 against 120 now gives "pass 120". A recorded line
        // that parses to nothing counts as INT_MAX, so the replay's own pass is taken.
        if (was.empty() || was[0] != is[0]) {
            why << "pass "
                << std::min(std::stoi(is[0].second), was.empty() ? INT_MAX : std::stoi(was[0].second))
                << ": the replay's line is for pass " << is[0].second << ", the recorded one for "
                << (was.empty() ? "nothing" : was[0].first + " " + was[0].second) << both;
            return why.str();
        }
        // Fields are compared by position, name and value together. If the recorded field at this
        // position has another name, its side reads "(no such field)" instead of showing a value
        // that belongs to something else.
        for (size_t f = 0; f < was.size() || f < is.size(); f++) {
            if (f < was.size() && f < is.size() && was[f] == is[f])
                continue;
            std::string name = f < is.size() ? is[f].first : was[f].first;
            why << "pass " << is[0].second << ", " << name << ": recorded "
                << (f < was.size() && was[f].first == name ? was[f].second : "(no such field)") << ", now "
                << (f < is.size() ? is[f].second : "(no such field)") << both;
            return why.str();
        }
    }
    return "";
}

// Plays one recording and holds it to its trace; what it must show is
// checked first, so that a re-recording cannot lose it unnoticed.
void check(const char *name, const std::function<void(const std::vector<TraceLine> &)> &shows)
{
    std::string error;
    Recording r = ReadRecording(replays + name + ".replay", error);
    ASSERT_TRUE(error.empty()) << error;
    std::vector<TraceLine> trace = Play(r);
    ASSERT_FALSE(trace.empty());
    shows(trace);
    std::string path = replays + name + ".trace";
    // Unset, empty or "0" all mean comparing; a value starting with 1 overwrites the trace and
    // returns before any comparison. getenv is tested first because it gives null for an unset
    // variable.
    if (getenv("VENNAROIKKA_RERECORD") && *getenv("VENNAROIKKA_RERECORD") == '1') {
        write_trace(path, trace);
        printf("re-recorded %s (%zu lines)\n", path.c_str(), trace.size());
        return;
    }
    std::vector<std::string> recorded = trace_file(path);
    ASSERT_FALSE(recorded.empty()) << "no trace at " << path;
    std::string diff = first_difference(recorded, trace);
    if (!diff.empty())
        ADD_FAILURE() << name << ": first difference at " << diff;
}

// What a line of the trace says, by field name.
std::string field(const TraceLine &t, const std::string &name)
{
    for (const auto &f : t)
        if (f.first == name)
            return f.second;
    // A name the line does not have gives "", which is equal to neither "0" nor "1".
    return "";
}

// Values are compared as text, exactly as the trace spells them.
bool any_line(const std::vector<TraceLine> &trace, const std::string &name, const std::string &value)
{
    for (const TraceLine &t : trace)
        if (field(t, name) == value)
            return true;
    return false;
}

// The match ends in the pass where a ship's explosion ends.
void ends_in_explosion(const std::vector<TraceLine> &trace)
{
    const TraceLine &last = trace.back();
    EXPECT_EQ(field(last, "over"), "1");
    EXPECT_TRUE(field(last, "red.death") == "2" || field(last, "green.death") == "2") << TraceText(last);
}

TEST_F(Replays, CaveFightToAnExplosion)
{
    check("cave_fight", [](const std::vector<TraceLine> &trace) {
        ends_in_explosion(trace);
        bool red_hurt = false, green_hurt = false;
        // Gathered over the whole trace, since the two ships may show pain in different lines.
        for (const TraceLine &t : trace) {
            red_hurt |= field(t, "red.pain") != "0";
            green_hurt |= field(t, "green.pain") != "0";
        }
        EXPECT_TRUE(red_hurt && green_hurt) << "both ships fight";
    });
}

TEST_F(Replays, MetalCollisionAndCloakingBlack)
{
    check("metal_black", [](const std::vector<TraceLine> &trace) {
        ends_in_explosion(trace);
        // Black's cloak is found in the green fields here. One traced line with it is enough,
        // whatever the others say.
        EXPECT_TRUE(any_line(trace, "green.cloak", "1")) << "Black never cloaked";
    });
}

TEST_F(Replays, BotMatchOnEmpty)
{
    check("bot_empty", [](const std::vector<TraceLine> &trace) {
        ends_in_explosion(trace);
        // Looks at the last line alone; draws may still be "0" earlier in the trace.
        EXPECT_NE(field(trace.back(), "draws"), "0");
    });
}

} // namespace
