// Replay files: what the writer records reads back the same; a three-minute
// match fits in 20 KB; damaged, cut, foreign and hostile files are told apart
// in one line; a full disk stops the recording with one warning; file names,
// the folder, pruning and the newest replay.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "replay/bytes.h"
#include "replay/controls.h"
#include "replay/datafiles.h"
#include "replay/encoder.h"
#include "replay/folder.h"
#include "replay/reader.h"
#include "replay/writer.h"
#include "tests/files.h"
#include "tests/replay.h"

namespace {

const std::string source = VENNAROIKKA_SOURCE_DIR;

// The header the tests share; write() uses it by default. Its names are outside ASCII, so a round
// trip also covers UTF-8, and start_state stays empty unless a test sets it.
ReplayHeader sample_header()
{
    ReplayHeader h;
    h.game_version = "1.2";
    h.started = 1798257600;
    h.files = {{"Metal.map", 4862, 0x1234abcd}, {"ship.dat", 90210, 0xdeadbeef}, {"OwnShip.bmp", 1654, 7}};
    h.red_name = "Ärjy";
    h.green_name = "忍者 Kuro";
    h.red_ship = 6;
    h.green_ship = 8;
    h.red_voice = 3;
    h.arena = 3;
    h.flags = REPLAY_COLLISION | REPLAY_INFO_BOX | REPLAY_STATUS_LINE;
    h.bot = 1;
    h.bot_skill = 2;
    h.bot_seed = 0x9e3779b9;
    return h;
}

std::vector<uint8_t> file_bytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void write_bytes(const std::string &path, const std::vector<uint8_t> &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

// A failed read is reported by a check that does not stop the test, so the caller goes on with
// whatever passes were read.
std::vector<Controls> recorded_passes(const std::string &name)
{
    std::string error;
    Recording r = ReadRecording(source + "/tests/replays/" + name + ".replay", error);
    EXPECT_EQ(error, "");
    return r.passes;
}

// A checksum as a state's would look: nothing alike from one to the next.
uint64_t fake_check(uint32_t pass)
{
    // The cast comes first so that the product is taken in 64 bits and wraps there. Pass 0 gives
    // the second constant alone, so the check after the setup is not zero either.
    return uint64_t(pass) * 0x9e3779b97f4a7c15ull ^ 0xc2b2ae3d27d4eb4full;
}

// Plays the passes into the writer as a match would: the check after the
// setup and every 100 passes, a pause and a collision toggle on the way.
void record(ReplayWriter &w, const std::vector<Controls> &passes)
{
    // Taken before the first pass, so it is filed under pass 0; the other checks come after the
    // pass they belong to.
    w.check(fake_check(0));
    for (uint32_t pass = 1; pass <= passes.size(); pass++) {
        w.pass(uint16_t(passes[pass - 1]));
        // Hotkeys and checks carry no pass number of their own here: the writer files them under
        // the pass handed over last, so they must follow w.pass().
        if (pass == 700)
            w.hotkey({0, REPLAY_KEY_P, 0, 0, 123});
        if (pass == 1500)
            w.hotkey({0, 2, REPLAY_INFO_BOX, 3, 0});
        if (pass % 100 == 0)
            w.check(fake_check(pass));
    }
}

class ReplayFile : public ::testing::Test {
protected:
    // Must stay declared before path, which is built from it: members are initialized in the order
    // of their declaration.
    TempDir dir;
    std::string path = dir / "match.vrp";

    // A recording of the passes through a writer on path.
    void write(const std::vector<Controls> &passes, const ReplayHeader &h = sample_header())
    {
        ReplayWriter w;
        // O_TRUNC lets a test call write() several times on the same path and find only the latest
        // recording. A failed ASSERT leaves this helper alone, not the test that called it.
        ASSERT_TRUE(w.start_on(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), path, h));
        record(w, passes);
        // The way the match ended and the wins of red and green, which the reader gives back as
        // end, wins[0] and wins[1].
        w.finish(REPLAY_ESCAPE, 1, 2);
    }
};

TEST_F(ReplayFile, WhatIsRecordedReadsBackPassForPass)
{
    const std::vector<Controls> passes = recorded_passes("metal_black");
    ReplayHeader h = sample_header();
    // A saved state of the size of the whole match's, and one that does not pack.
    for (std::vector<uint8_t> state : {std::vector<uint8_t>(60000, 0), std::vector<uint8_t>(300)}) {
        // A fixed seed, so the bytes are the same at every run.
        std::mt19937 random(7);
        // The large state has a random byte at every 97th place and otherwise i / 1000, so long
        // stretches of equal bytes from 0 up to 59, which pack well. The state of 300 bytes is
        // random throughout.
        for (size_t i = 0; i < state.size(); i++)
            state[i] = uint8_t(state.size() > 1000 ? (i % 97 == 0 ? random() : i / 1000) : random());
        h.start_state = state;
        write(passes, h);

        Replay r;
        std::string message;
        ASSERT_TRUE(Replay_read(path, r, message)) << message;
        // Replay_read also returns true for a file that was cut short and then says so in the
        // message; an empty message is what shows the file to be whole.
        EXPECT_EQ(message, "");
        EXPECT_TRUE(r.header == h);
        ASSERT_EQ(r.passes, passes.size());
        for (uint32_t pass = 1; pass <= r.passes; pass++)
            ASSERT_EQ(r.controls(pass), passes[pass - 1]) << "pass " << pass;
        // One check for pass 0 and one for each full hundred: 1234 passes would give 12 + 1 = 13.
        // It is an ASSERT because checks[1] is read below.
        ASSERT_EQ(r.checks.size(), passes.size() / 100 + 1);
        for (const ReplayCheck &c : r.checks)
            EXPECT_EQ(c.value, fake_check(c.pass)) << "pass " << c.pass;
        EXPECT_EQ(r.checks[1].pass, 100u);
        // Both events are there only if the recording has at least 1500 passes, so a shorter one
        // cannot take its place.
        ASSERT_EQ(r.events.size(), 2u);
        // record() handed this hotkey over with pass 0; the 700 was put in by the writer. The
        // second pair of parentheses keeps the commas in the braces from splitting the macro's
        // arguments.
        EXPECT_TRUE((r.events[0] == ReplayEvent{700, REPLAY_KEY_P, 0, 0, 123}));
        EXPECT_TRUE((r.events[1] == ReplayEvent{1500, 2, REPLAY_INFO_BOX, 3, 0}));
        EXPECT_EQ(r.end, REPLAY_ESCAPE);
        EXPECT_EQ(r.wins[0], 1);
        EXPECT_EQ(r.wins[1], 2);

        // What was read, written again in other parts, reads the same.
        Replay again;
        // Replay_encode goes from the replay in memory straight to the bytes of a file, without a
        // ReplayWriter, so the two ways of writing are checked against the same reader.
        const std::vector<uint8_t> bytes = Replay_encode(r);
        ASSERT_TRUE(Replay_parse(bytes.data(), bytes.size(), again, message)) << message;
        EXPECT_TRUE(again.header == r.header && again.passes == r.passes && again.changes == r.changes &&
                    again.events == r.events && again.checks == r.checks && again.end == r.end);
    }
}

TEST_F(ReplayFile, ControlsOfTheMatchAsBitsAndBack)
{
    int held[2][CONTROL_COUNT] = {};
    // The first index is the player, 0 red and 1 green. Different controls are held for the two,
    // so that swapped players would show.
    held[0][C_THRUST] = held[1][C_LEFT] = held[1][C_PHASER] = 1;
    const uint16_t bits = Replay_controls(held);
    EXPECT_EQ(bits, 1u << RED_THRUST | 1u << GREEN_LEFT | 1u << GREEN_PHASER);
    // Left uninitialized on purpose of the comparison below: Replay_hold has to write every
    // element, the zeros of controls not held included, for memcmp to find the arrays equal.
    int back[2][CONTROL_COUNT];
    Replay_hold(bits, back);
    EXPECT_EQ(memcmp(held, back, sizeof held), 0);
}

// The recorded matches stretched to three minutes, and a match twice as busy
// as the busiest of them, with a checksum every second.
TEST_F(ReplayFile, ThreeMinutesFitInTwentyKilobytes)
{
    // The game runs 100 passes a second, so this is 18000.
    const uint32_t three_minutes = 3 * 60 * 100;
    std::vector<std::pair<std::string, std::vector<Controls>>> matches;
    for (const char *name : {"cave_fight", "metal_black", "bot_empty"}) {
        const std::vector<Controls> recorded = recorded_passes(name);
        std::vector<Controls> passes;
        // The recording is repeated end to end until it is long enough, then cut to exactly 18000
        // passes, so all the matches are measured over the same time.
        while (passes.size() < three_minutes)
            passes.insert(passes.end(), recorded.begin(), recorded.end());
        passes.resize(three_minutes);
        matches.push_back({name, passes});
    }
    // 60 controls pressed or let go a second, a bot's pilots having done 13 to 28.
    std::mt19937 random(25);
    std::vector<Controls> busy(three_minutes);
    Controls held = 0;
    for (Controls &c : busy) {
        // In 60 of 100 passes one of the 12 controls changes over, which at 100 passes a second
        // makes about 60 changes a second. held carries over from pass to pass, so a control stays
        // down until it is drawn again.
        if (random() % 100 < 60)
            held ^= 1u << (random() % 12);
        c = held;
    }
    matches.push_back({"twice as busy", busy});

    for (const auto &[name, passes] : matches) {
        write(passes);
        const size_t size = file_bytes(path).size();
        printf("%-14s %6zu bytes for 3 minutes, %5zu bytes a minute\n", name.c_str(), size, size / 3);
        // The 20480 bytes have to hold the header and 181 checksums as well: the one at pass 0 and
        // one for each hundred of the 18000 passes.
        EXPECT_LE(size, 20u * 1024) << name;
        Replay r;
        std::string message;
        ASSERT_TRUE(Replay_read(path, r, message)) << message;
        // The last pass alone is compared, to show that the file reaches its full length; the
        // round trip pass for pass is tested above.
        EXPECT_EQ(r.controls(three_minutes), passes.back()) << name;
    }
}

// Each case changes the bytes of a good file; the reader either refuses it
// with the message or reads it as cut short up to a pass.
TEST_F(ReplayFile, DamagedCutForeignAndHostileFilesAreToldApart)
{
    write(recorded_passes("cave_fight"));
    const std::vector<uint8_t> good = file_bytes(path);
    // write() used the same sample_header(), so the length of an encoder's start is also where the
    // first part of passes begins in the good file.
    const size_t header_end = ReplayEncoder::start(sample_header()).size();
    auto part_at = [&](size_t n) { // the offset of the nth part, 0 the header
        // Ten bytes come before the header part: the magic and, from byte 8, the number of the
        // format.
        size_t at = 10;
        // A part starts with its kind in one byte and the length of its payload in three, lowest
        // first: 0x34, 0x12, 0x00 is 0x1234 bytes. PART_FRAME is what the frame adds to the
        // payload, so the sum leads to the next part.
        for (size_t i = 0; i < n; i++)
            at += PART_FRAME + (good[at + 1] | good[at + 2] << 8 | good[at + 3] << 16);
        return at;
    };
    ASSERT_EQ(part_at(1), header_end);
    // A file made of the good file's start and the parts given.
    auto with_parts = [&](std::initializer_list<std::pair<ReplayPart, std::vector<uint8_t>>> parts) {
        std::vector<uint8_t> bytes(good.begin(), good.begin() + long(header_end));
        for (const auto &[kind, payload] : parts) {
            // Replay_frame gives the payload a matching checksum, so the reader gets past that
            // test and has to refuse the contents themselves.
            const std::vector<uint8_t> framed = Replay_frame(kind, payload);
            bytes.insert(bytes.end(), framed.begin(), framed.end());
        }
        return bytes;
    };
    // A file of a header with these names, then what follows them.
    auto header_with = [&](const std::string &red, const std::function<void(ByteWriter &)> &after_names) {
        // The fields must be written in the order in which the reader takes them. after_names has
        // to supply the rest, the match's choices and the start state, or the header ends too
        // early.
        ByteWriter w;
        w.str8("1.2");
        w.u64(0);
        w.u8(0);
        w.str8(red);
        w.str8("Green");
        after_names(w);
        // The ten bytes before the header come from the good file, so nothing but the header can
        // be the reason for a refusal.
        std::vector<uint8_t> bytes(good.begin(), good.begin() + 10);
        const std::vector<uint8_t> framed = Replay_frame(PART_HEADER, w.bytes);
        bytes.insert(bytes.end(), framed.begin(), framed.end());
        return bytes;
    };
    // Eight choices of one byte and the bot's seed, all zero. The case of the good header shows
    // that these are accepted, so the other cases fail by the one field they change.
    auto choices = [](ByteWriter &w) {
        for (int i = 0; i < 8; i++)
            w.u8(0);
        w.u32(0);
    };
    // The start state is a byte telling whether it is packed, its size unpacked, its size as
    // stored, and then the bytes; with both sizes zero no bytes follow.
    auto no_state = [](ByteWriter &w) { w.u8(0), w.varint(0), w.varint(0); };
    std::vector<uint8_t> flipped_in_part = good, zero_tail = good, other_format = good, bad_header = good;
    // The byte lies beyond the kind and the length, so the frame still measures right and the
    // checksum alone tells of the damage.
    flipped_in_part[part_at(2) + 7] ^= 0x10;
    // Keeps the kind and the two lower bytes of the length of the third part of passes and clears
    // all after them, its highest length byte included. Parts 1 and 2 are untouched and hold 500
    // passes each, hence 1000 passes to play.
    std::fill(zero_tail.begin() + long(part_at(3)) + 3, zero_tail.end(), 0);
    // Byte 8 holds the format; 2 is one more than the reader knows. It lies outside the parts, so
    // no checksum covers it.
    other_format[8] = 2;
    // Byte 20 is inside the header part, which starts at byte 10: the message names the start of
    // the damaged part, not the byte that changed.
    bad_header[20] ^= 1;
    std::vector<uint8_t> after_end = good;
    after_end.push_back(0x50);
    std::vector<uint8_t> long_part(good.begin(), good.begin() + long(header_end));
    // The kind and then a length of 0, 0, 0x20, lowest byte first, which is 0x200000 or 2 MB.
    for (uint8_t b : {uint8_t(PART_PASSES), uint8_t(0), uint8_t(0), uint8_t(0x20), uint8_t(0)})
        long_part.push_back(b);
    // Only 64 more bytes follow the claimed 2 MB. The length must therefore be judged before the
    // reader looks whether the bytes are there, or the file would count as cut short.
    long_part.resize(long_part.size() + 64);

    const uint32_t passes_in_two_parts = 1000;
    // The bytes of a part of passes open with the count of passes before it, so the first part has
    // 0 there and a 5 is out of place. A hotkey needs a step that makes a pass ahead of it.
    struct Case {
        const char *what;
        std::vector<uint8_t> bytes;
        // Looked for anywhere in the reader's message, so a case may give just the telling words
        // and leave out the offset.
        std::string message; // refused with this, or read as cut short with it
        bool readable;
    } cases[] = {
        {"empty", {}, "empty: cut short before its header", false},
        {"text", {'c', 'o', 'n', 't', 'r', 'o', 'l', 's', '\n', '6'}, "not a replay file", false},
        {"magic only", std::vector<uint8_t>(good.begin(), good.begin() + 10), "cut short before its header",
         false},
        {"cut in the header", std::vector<uint8_t>(good.begin(), good.begin() + 40),
         "cut short before its header ends", false},
        {"a newer format", other_format, "a replay of format 2, newer than this game reads (1)", false},
        {"a byte of the header", bad_header, "damaged at byte 10: a part's checksum does not match", false},
        {"a byte in a part", flipped_in_part,
         ("damaged at byte " + std::to_string(part_at(2)) + ": a part's checksum does not match").c_str(),
         false},
        {"bytes after the end", after_end, "bytes after the end", false},
        {"a part of 2 MB", long_part, "a part longer than a replay has", false},
        {"passes part first",
         [&] {
             // with_parts cannot build this one, as it puts the good header first. The part is
             // well framed and its checksum matches, so its place in the file is all that is
             // wrong.
             std::vector<uint8_t> b(good.begin(), good.begin() + 10);
             const std::vector<uint8_t> f = Replay_frame(PART_PASSES, {0, 0xc0});
             b.insert(b.end(), f.begin(), f.end());
             return b;
         }(),
         "damaged at byte 10: no header first", false},
        {"more passes than twelve hours",
         with_parts({{PART_PASSES, {0, OP_REPEAT_LONG, 0xff, 0xff, 0xff, 0xff, 0x0f}}}),
         "more passes than a replay holds", false},
        {"a part out of its place", with_parts({{PART_PASSES, {5, 0xc0}}}),
         "a part of passes out of its place", false},
        {"an unknown step", with_parts({{PART_PASSES, {0, 0xc0, 0xf7}}}), "an unknown step", false},
        {"an unknown hotkey", with_parts({{PART_PASSES, {0, 0xc0, OP_KEY, 9, 0, 0}}}), "a hotkey", false},
        {"a hotkey before the first pass", with_parts({{PART_PASSES, {0, OP_KEY, 0, 5}}}),
         "a hotkey before the first pass", false},
        {"two checksums for a pass",
         with_parts(
             {{PART_PASSES, {0, 0xc0, OP_CHECK, 1, 2, 3, 4, 5, 6, 7, 8, OP_CHECK, 1, 2, 3, 4, 5, 6, 7, 8}}}),
         "two checksums for one pass", false},
        {"an end that miscounts", with_parts({{PART_PASSES, {0, 0xc3}}, {PART_END, {5, REPLAY_OVER, 2, 0}}}),
         "the end's count of passes", false},
        {"a second header", with_parts({{PART_HEADER, {}}}), "a second header", false},
        {"a name of bad UTF-8", header_with("Re\xff", [&](ByteWriter &w) { choices(w), no_state(w); }),
         "a player's name", false},
        {"a name with a control", header_with("Re\x1b[2J", [&](ByteWriter &w) { choices(w), no_state(w); }),
         "a player's name", false},
        {"ship 12",
         header_with("Red",
                     [&](ByteWriter &w) {
                         // The first of the eight choices is red's ship. The other seven, the seed
                         // and the state are as in the good header, so the ship's number alone is
                         // refused.
                         w.u8(12);
                         for (int i = 0; i < 7; i++)
                             w.u8(0);
                         w.u32(0);
                         no_state(w);
                     }),
         "the match's choices", false},
        {"a good header", header_with("Red", [&](ByteWriter &w) { choices(w), no_state(w); }),
         "cut short after pass 0", true},
        {"a start state too big",
         header_with("Red",
                     [&](ByteWriter &w) {
                         choices(w);
                         // Not packed, so the two sizes agree, each one byte over the limit. No
                         // state follows: the size must be refused before the reader asks for the
                         // bytes.
                         w.u8(0), w.varint(REPLAY_MAX_STATE + 1), w.varint(REPLAY_MAX_STATE + 1);
                     }),
         "the start state's size", false},
        {"a packed state that unpacks larger",
         header_with("Red",
                     [&](ByteWriter &w) {
                         choices(w);
                         std::vector<uint8_t> zeros(100000), packed(1000);
                         // compress2 takes the room in the buffer through n and returns the packed
                         // length in it. 100000 zeros pack into far less than the 1000 bytes
                         // given.
                         uLongf n = packed.size();
                         compress2(packed.data(), &n, zeros.data(), zeros.size(), 9);
                         // The header promises 1000 bytes unpacked while the data hold 100000, so
                         // unpacking has to stop at the promised size and the state be refused.
                         w.u8(1), w.varint(1000), w.varint(uint32_t(n));
                         w.raw(packed.data(), n);
                     }),
         "the start state", false},
        {"cut in a part", std::vector<uint8_t>(good.begin(), good.begin() + long(part_at(3)) + 20),
         "cut short after pass 1000: it plays up to there", true},
        {"a crash's zeros at the end", zero_tail, "cut short after pass 1000: it plays up to there", true},
    };
    for (const Case &c : cases) {
        Replay r;
        // A leftover from an earlier use, to show that the reader clears it: a refused file has to
        // leave 0 passes, not 77.
        r.passes = 77;
        std::string message;
        const bool ok = Replay_parse(c.bytes.data(), c.bytes.size(), r, message);
        EXPECT_EQ(ok, c.readable) << c.what << ": " << message;
        EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << c.what;
        if (ok) {
            // Of the readable cases, the header with nothing after it has no passes; the others
            // still have the first two parts whole.
            EXPECT_EQ(r.passes, c.message == "cut short after pass 0" ? 0 : passes_in_two_parts) << c.what;
            EXPECT_EQ(r.end, REPLAY_CUT) << c.what;
        } else {
            EXPECT_EQ(r.passes, 0u) << c.what << ": what was refused is not kept";
        }
    }

    // The whole file: its name before the message, and none too big is read.
    std::string message;
    // The cases changed copies in memory only, so the good file is still at path.
    Replay r;
    EXPECT_TRUE(Replay_read(path, r, message));
    const std::string big = dir / "big.vrp";
    write_bytes(big, good);
    // truncate lengthens the file with zeros to one byte over the limit; without the limit it
    // would fail on the bytes after its end, with another message.
    ASSERT_EQ(truncate(big.c_str(), REPLAY_MAX_FILE + 1), 0);
    EXPECT_FALSE(Replay_read(big, r, message));
    EXPECT_EQ(message, big + ": too big for a replay (more than 4 MB)");
    EXPECT_FALSE(Replay_read(dir.path, r, message));
    EXPECT_EQ(message, dir.path + ": not a file");
    EXPECT_FALSE(Replay_read(dir / "none.vrp", r, message));
    EXPECT_EQ(message, dir / "none.vrp" + ": No such file or directory");
}

// The file is written as the match goes: a kill keeps all but the last five
// seconds; a disk that fills stops the recording with one warning.
TEST_F(ReplayFile, AKillOrAFullDiskKeepsWhatWasWritten)
{
    const std::vector<Controls> passes = recorded_passes("cave_fight");
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ReplayWriter w;
    ASSERT_TRUE(w.start_on(fd, path, sample_header()));
    for (uint32_t pass = 1; pass <= 1234; pass++)
        w.pass(uint16_t(passes[pass - 1]));
    Replay r;
    std::string message;
    // Read while w is still open and unfinished, which is what a killed game leaves behind. The
    // passes go out in parts of 500: of 1234 the file has 1000, and the last 234 are still with
    // the writer.
    ASSERT_TRUE(Replay_read(path, r, message));
    EXPECT_EQ(message, path + ": cut short after pass 1000: it plays up to there");

    // The disk fills: the writer's file now takes nothing.
    const int full = open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    // dup2 puts /dev/full under the descriptor number the writer already holds, so its next write
    // fails with ENOSPC without its knowing of the change. The file at path is no longer reached
    // and keeps its 1000 passes.
    ASSERT_EQ(dup2(full, fd), fd);
    close(full);
    testing::internal::CaptureStderr();
    for (uint32_t pass = 1235; pass <= passes.size(); pass++)
        w.pass(uint16_t(passes[pass - 1]));
    // Both calls may come after the failure and must then be silent: the comparison below is with
    // the whole of stderr, so a second warning would fail it.
    w.check(1);
    w.finish(REPLAY_OVER, 2, 0);
    const std::string warnings = testing::internal::GetCapturedStderr();
    EXPECT_EQ(warnings,
              "vennaroikka: " + path + ": No space left on device; the rest of this match is not recorded\n");
    EXPECT_FALSE(w.recording());
    ASSERT_TRUE(Replay_read(path, r, message));
    EXPECT_EQ(r.passes, 1000u);

    // A folder that cannot be made: one warning, no file, nothing else.
    const std::string file = dir / "file";
    // An ordinary file stands where a parent folder is needed, so making the folder fails with
    // ENOTDIR whatever the user's rights.
    write_bytes(file, {1});
    ReplayWriter nowhere;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(nowhere.start(file + "/replays", sample_header()));
    // A match goes on without its recording, so pass and finish have to be harmless after a start
    // that failed.
    nowhere.pass(1);
    nowhere.finish(REPLAY_OVER, 0, 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "vennaroikka: cannot record this match: " + file + "/replays: Not a directory\n");
    EXPECT_FALSE(nowhere.recording());

    // A folder that is not there yet is made.
    ReplayWriter none;
    const std::string folder = dir / "made";
    testing::internal::CaptureStderr();
    ASSERT_TRUE(none.start(folder, sample_header()));
    testing::internal::GetCapturedStderr();
    const std::string made = none.path();
    // rfind with position 0 tries the beginning of the string alone, so this asks whether made
    // starts with the folder.
    EXPECT_EQ(made.rfind(folder + "/", 0), 0u) << made;
    none.finish(REPLAY_OVER, 0, 0);
    ASSERT_TRUE(Replay_read(made, r, message)) << message;
    EXPECT_EQ(r.header.red_name, "Ärjy");
}

// Whatever the caller hands it, the writer makes no file the reader refuses.
TEST_F(ReplayFile, TheWriterKeepsToWhatTheReaderTakes)
{
    ReplayHeader h = sample_header();
    h.red_name = std::string(32, 'x'); // a character more than a name has
    ReplayWriter refused;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(refused.start(dir / "replays", h));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "vennaroikka: cannot record this match: its start does not fit a replay (damaged at byte 10: a "
              "player's name)\n");
    // The header is tried out before the folder is made, so a refused start leaves nothing on the
    // disk.
    EXPECT_FALSE(std::filesystem::exists(dir / "replays"));

    ReplayWriter w;
    ASSERT_TRUE(w.start_on(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), path, sample_header()));
    w.hotkey({0, 2, 0, 0, 0}); // before the first pass
    w.check(1);
    // A second check for pass 0, which the reader would refuse a file for. The writer drops it and
    // keeps the first, as the list of checks below shows.
    w.check(2);
    w.pass(3);
    // The key 9, the 4 in the next line and the 32 in the one after are out of range, and the
    // writer leaves these three hotkeys out. The fourth is kept and filed under pass 1.
    w.hotkey({0, 9, 0, 0, 0});
    w.hotkey({0, 6, 0, 4, 0});
    w.hotkey({0, 6, 32, 0, 0});
    w.hotkey({0, 6, REPLAY_CLOCK, 1, 0});
    w.finish(REPLAY_OVER, 2, 1);
    Replay r;
    std::string message;
    ASSERT_TRUE(Replay_read(path, r, message)) << message;
    EXPECT_EQ(r.checks, (std::vector<ReplayCheck>{{0, 1}}));
    EXPECT_EQ(r.events, (std::vector<ReplayEvent>{{1, 6, REPLAY_CLOCK, 1, 0}}));
}

TEST(ReplayNames, MadeSafeForAFileName)
{
    // 100 characters in 200 bytes. A name is cut to at most 64 bytes without splitting a
    // character: 32 of these fit exactly, but after an "a" only 31, 1 + 62 = 63 bytes, as one more
    // would make 65.
    std::string umlauts;
    for (int i = 0; i < 100; i++)
        umlauts += "ä";
    const struct {
        // A character not allowed becomes one underscore however many bytes it has, while bytes
        // that are no UTF-8 become one each. Dots are replaced at the start alone, where they
        // would hide the file or lead to the parent folder.
        std::string name, safe;
    } cases[] = {
        {"Ärjy", "Ärjy"},
        {"忍者 Kuro", "忍者 Kuro"},
        {"Ниндзя", "Ниндзя"},
        {"a/b/../c", "a_b_.._c"},
        {"..hidden", "__hidden"},
        {"x.y.", "x.y."},
        {"tab\there\n", "tab_here_"},
        {"\x7f\xc2\x85", "__"}, // DEL and the C1 control NEL
        {"\xe2\x80\xae"
         "evil",
         "_evil"},                   // right-to-left override
        {"\xff\xfeok\xc3", "__ok_"}, // bytes that are no UTF-8
        {"\xc0\xaf", "__"},          // an overlong '/'
        {"", "_"},
        {umlauts, umlauts.substr(0, 64)}, // 32 characters of two bytes
        {"a" + umlauts, "a" + umlauts.substr(0, 62)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Replay_safe_name(c.name), c.safe) << c.name;

    std::tm when{};
    // tm counts years from 1900 and months from 0, so month 11 is written as 12 in the name.
    when.tm_year = 2026 - 1900, when.tm_mon = 11, when.tm_mday = 26, when.tm_hour = 4, when.tm_min = 5,
    when.tm_sec = 6;
    const std::string name = Replay_file_name(when, "Ärjy", "../Bot");
    EXPECT_EQ(name, "2026-12-26_04-05-06_Ärjy-vs-___Bot.vrp");
    EXPECT_TRUE(Replay_name_ours(name));
    // 255 bytes is the usual limit for a file name. The longest here is 19 for the time, 1, 64, 4
    // for "-vs-", 64 and 4 for the ending: 156.
    EXPECT_LE(Replay_file_name(when, umlauts, umlauts).size(), 255u);
    // Each fails by one thing: the ending, a space for the underscore, no time at all, nothing
    // before the ending, and a letter among the digits.
    for (const char *foreign : {"2026-12-26_04-05-06_a-vs-b.txt", "2026-12-26 04-05-06_a-vs-b.vrp",
                                "notes.vrp", ".vrp", "2026-12-2x_04-05-06_.vrp"})
        EXPECT_FALSE(Replay_name_ours(foreign)) << foreign;
}

TEST(ReplayNames, TheFolderFollowsXdgDataHome)
{
    const char *keep_xdg = getenv("XDG_DATA_HOME"), *keep_home = getenv("HOME");
    // Copied, because setenv below may make the strings that getenv returned invalid. Afterwards
    // the pointers serve only to tell an unset variable from an empty one.
    const std::string xdg = keep_xdg ? keep_xdg : "", home = keep_home ? keep_home : "";
    const struct {
        const char *xdg, *home, *folder;
    } cases[] = {
        {"/data", "/home/p", "/data/vennaroikka/replays"},
        {"", "/home/p", "/home/p/.local/share/vennaroikka/replays"},
        {"relative/data", "/home/p", "/home/p/.local/share/vennaroikka/replays"},
        {nullptr, nullptr, ""},
    };
    for (const auto &c : cases) {
        // A null in the table unsets the variable, whereas "" sets it to nothing. Both an empty
        // and a relative XDG_DATA_HOME fall back to the folder under HOME.
        c.xdg ? setenv("XDG_DATA_HOME", c.xdg, 1) : unsetenv("XDG_DATA_HOME");
        c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
        EXPECT_EQ(Replay_folder(), c.folder) << (c.xdg ? c.xdg : "(unset)");
    }
    // The environment belongs to the whole process, so tests that run later would otherwise see
    // the last case's values.
    keep_xdg ? setenv("XDG_DATA_HOME", xdg.c_str(), 1) : unsetenv("XDG_DATA_HOME");
    keep_home ? setenv("HOME", home.c_str(), 1) : unsetenv("HOME");
}

// Files of a folder of replays by the time in their names, among others.
class ReplayFolder : public ::testing::Test {
protected:
    TempDir dir;
    // Writes a file that has a replay's header and no passes, or plain text if not ours, and
    // returns its full path. That header is enough for pruning and for the newest to take it as a
    // replay.
    std::string make(const std::string &name, bool ours = true)
    {
        std::vector<uint8_t> bytes = ReplayEncoder::start(sample_header());
        if (!ours)
            bytes.assign({'#', ' ', 'm', 'y', ' ', 'n', 'o', 't', 'e', 's'});
        write_bytes(dir / name, bytes);
        return dir / name;
    }
    std::vector<std::string> names()
    {
        std::vector<std::string> all;
        for (const auto &e : std::filesystem::directory_iterator(dir.path))
            all.push_back(e.path().filename().string());
        // A directory is listed in no particular order, so the names are sorted to compare them
        // with a fixed list.
        std::sort(all.begin(), all.end());
        return all;
    }
};

TEST_F(ReplayFolder, PruningRemovesOnlyTheOldestOfOurs)
{
    make("2026-12-01_10-00-00_a-vs-b.vrp");
    make("2026-12-02_10-00-00_a-vs-b.vrp");
    make("2026-12-03_10-00-00_a-vs-b.vrp");
    make("2026-12-04_10-00-00_c-vs-d.vrp");
    make("2026-12-05_10-00-00_e-vs-f.vrp");
    make("2020-01-01_00-00-00_not-vs-ours.vrp", false); // our name, not our bytes
    make("my.vrp");                                     // our bytes, not our name
    make("notes.txt", false);
    // A folder with a name of ours and the latest time: it must be neither removed nor given as
    // the newest replay.
    mkdir((dir / "2030-01-01_00-00-00_a-folder.vrp").c_str(), 0755);
    const std::string elsewhere = make("kept.bin");
    // A link with the earliest time of all, leading to a file with a replay's bytes. Were links
    // followed or counted, it would be the first to go.
    ASSERT_EQ(symlink(elsewhere.c_str(), (dir / "2018-01-01_00-00-00_a-link.vrp").c_str()), 0);

    // Keeping 0 means no limit, not an empty folder: nothing is removed, and the newest is still
    // there in the next line.
    EXPECT_EQ(Replay_prune(dir.path, 0), 0);
    EXPECT_EQ(Replay_newest(dir.path), dir / "2026-12-05_10-00-00_e-vs-f.vrp");
    // Five files are ours by both name and bytes; keeping 2 removes the 3 oldest.
    EXPECT_EQ(Replay_prune(dir.path, 2), 3);
    EXPECT_EQ(names(), (std::vector<std::string>{
                           "2018-01-01_00-00-00_a-link.vrp", "2020-01-01_00-00-00_not-vs-ours.vrp",
                           "2026-12-04_10-00-00_c-vs-d.vrp", "2026-12-05_10-00-00_e-vs-f.vrp",
                           "2030-01-01_00-00-00_a-folder.vrp", "kept.bin", "my.vrp", "notes.txt"}));
    EXPECT_EQ(Replay_prune(dir.path, 2), 0);
    EXPECT_EQ(Replay_newest(dir / "none"), "");
}

TEST_F(ReplayFolder, ANewFileNeverReplacesOrFollowsWhatIsThere)
{
    const std::string name = "2026-12-26_04-05-06_a-vs-b.vrp";
    const std::string target = dir / "target";
    // The wanted name is a link to a file that does not exist. Opening it in the plain way would
    // create the target, which is checked for below.
    ASSERT_EQ(symlink(target.c_str(), (dir / name).c_str()), 0);
    make("2026-12-26_04-05-06_a-vs-b-2.vrp");
    std::string path, error;
    const int fd = Replay_create(dir.path, name, path, error);
    ASSERT_GE(fd, 0) << error;
    close(fd);
    // The name itself is taken by the link and "-2" by a file, so the number goes on to 3, placed
    // before the ending.
    EXPECT_EQ(path, dir / "2026-12-26_04-05-06_a-vs-b-3.vrp");
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_EQ(file_bytes(dir / "2026-12-26_04-05-06_a-vs-b-2.vrp"), ReplayEncoder::start(sample_header()));

    // Two in one second: the one written last is the newest, whatever the names.
    const std::string earlier = make("2026-12-26_04-05-06_zz.vrp");
    // The two times are those of last access and last change; both are set back an hour.
    const struct timespec an_hour_ago[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, earlier.c_str(), an_hour_ago, 0), 0);
    // Gives the file made by Replay_create a replay's header and a fresh time of change. By name
    // "zz" would come last, so the time of change has to decide between files of the same second.
    make("2026-12-26_04-05-06_a-vs-b-3.vrp");
    EXPECT_EQ(Replay_newest(dir.path), path);
}

TEST(ReplayDataFiles, ChecksummedAndCompared)
{
    TempDir dir;
    write_bytes(dir / "Cave.map", {'1', '2', '3', '4', '5', '6', '7', '8', '9'});
    ReplayDataFile cave;
    std::string error;
    ASSERT_TRUE(Replay_data_file(dir / "Cave.map", cave, error)) << error;
    // The name is stored without its folder, so files read from different places can be compared.
    EXPECT_TRUE((cave == ReplayDataFile{"Cave.map", 9, 0xcbf43926})); // CRC-32's own check value
    EXPECT_FALSE(Replay_data_file(dir / "none.dat", cave, error));
    EXPECT_EQ(error, dir / "none.dat" + ": No such file or directory");

    ReplayHeader h;
    h.game_version = "1.2";
    h.files = {{"Cave.map", 9, 1}, {"ship.dat", 5, 2}};
    const struct {
        // The version and the files of the game that would play the replay, against h as recorded.
        // An empty answer means no difference; the first case shows that the order of the files
        // does not matter.
        std::string version;
        std::vector<ReplayDataFile> ours;
        std::string differs;
    } cases[] = {
        {"1.2", {{"ship.dat", 5, 2}, {"Cave.map", 9, 1}}, ""},
        {"1.3", h.files, "it was recorded by version 1.2 of the game, this is 1.3"},
        {"1.2",
         {{"Cave.map", 9, 1}, {"ship.dat", 5, 3}},
         "ship.dat differs from the one it was recorded with"},
        {"1.2", {{"Cave.map", 9, 1}}, "it was recorded with ship.dat, which this game did not read"},
        {"1.2",
         {{"Cave.map", 9, 1}, {"ship.dat", 5, 2}, {"Own.bmp", 1, 1}},
         "it was recorded without Own.bmp"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Replay_differs(h, c.version, c.ours), c.differs);
}

// The fuzzer's seeds are files of this format: each reads.
TEST(ReplaySeeds, EachReads)
{
    int seeds = 0;
    for (const auto &e : std::filesystem::directory_iterator(source + "/fuzz/corpus-replay")) {
        Replay r;
        std::string message;
        EXPECT_TRUE(Replay_read(e.path().string(), r, message)) << message;
        seeds++;
    }
    // Without this a folder with no files in it would pass, the loop having checked nothing.
    EXPECT_GE(seeds, 3);
}

} // namespace
