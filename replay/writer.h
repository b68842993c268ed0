// writer.h -- a match recorded as it is played. Everything is kept in memory
// and appended to the file in whole parts: every five seconds of play (or
// 4 KB, whichever comes first) from the pass that fills it, and at the end.
// A part is a single write() of a few hundred bytes to the system's cache,
// never a wait for the disk (no fsync), so a pass is never held up; a kill
// loses at most the last five seconds, and the file still reads up to there.
// When the file cannot be made or written (a full disk, a folder that cannot
// be written), one warning goes to stderr, the recording stops and the
// calls that follow do nothing: the match plays on.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "replay/encoder.h"
#include "replay/format.h"

// The passes between two checksums of a recording: a second of play.
constexpr uint32_t REPLAY_CHECK_EVERY = 100;

class ReplayWriter {
public:
    ReplayWriter() = default;
    ReplayWriter(const ReplayWriter &) = delete;
    ReplayWriter &operator=(const ReplayWriter &) = delete;
    // What is waiting is appended and the file closed without an end: it
    // reads as cut short after the last pass.
    ~ReplayWriter();

    // A new file in the folder (made when missing), named after the players
    // and header.started in local time (Replay_file_name), beginning with the
    // header. A header the reader would refuse (a name too long, a choice
    // out of range) is warned of and nothing is recorded.
    bool start(const std::string &folder, const ReplayHeader &header);
    // The same on a file the caller has opened for writing; the writer closes it.
    bool start_on(int fd, const std::string &path, const ReplayHeader &header);

    // The controls of the pass being played (Replay_controls), once a pass.
    void pass(uint16_t controls);
    // A hotkey taken in the pass last given to pass(); e.pass is not read.
    // One before the first pass, or of a key or value out of range, is left
    // out: the file stays one the reader takes.
    void hotkey(const ReplayEvent &e);
    // The match state's checksum after the passes given so far (after the
    // setup, before the first pass, for 0); once every REPLAY_CHECK_EVERY
    // passes and at the end. A second one for the same pass is left out.
    void check(uint64_t value);
    // Appends what is waiting now, at a moment the caller chooses.
    void flush();
    // The end part, then the file is closed.
    void finish(ReplayEnd how, int red_wins, int green_wins);

    bool recording() const { return fd_ >= 0; }
    const std::string &path() const { return path_; }
    uint32_t passes() const { return encoder_.passes_so_far(); }

private:
    bool append(const std::vector<uint8_t> &bytes);
    void stop(const std::string &why);
    ReplayEncoder encoder_;
    long checked_ = -1; // the pass of the last checksum
    int fd_ = -1;
    std::string path_;
    size_t written_ = 0;
};
