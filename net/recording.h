// recording.h -- an online match written as a replay, from the passes both
// sides know for sure: the same file on both machines, played and verified
// as any other replay. The pauses of an online match, which stop the passes
// rather than hold one, are kept as the P of the pass before them; a change
// of collision, by F2 or the host's options, as an F2 in the pass it acts in.
#pragma once

#include <memory>
#include <string>

#include "net/rollback.h"
#include "replay/writer.h"

class NetRecording {
public:
    // The match as it stands now is the start of the replay, written into
    // folder. False (said on stderr) when it cannot be recorded.
    bool Start(const std::string &folder);
    // Hands the runner's confirmed passes to this recording (its
    // confirmed_hook calls Pass).
    void Attach(Rollback &match);
    void Pass(const NetConfirmed &c);
    // The end: how the match ended and the round wins. A desynced match is
    // kept under a name of its own ("desync-" before it), which the keeping
    // of the newest replays leaves alone, for the report.
    void Finish(NetEnd how, int red_wins, int green_wins, int keep);
    // The file, "" when nothing is recorded.
    const std::string &Path() const { return path; }

private:
    std::unique_ptr<ReplayWriter> writer;
    const Rollback *runner = nullptr;
    std::string folder, path;
    uint8_t flags = 0, arena = 0; // as the match started
    int tormays_was = 0;
    uint32_t paused = 0;  // passes since the last one the rules ran in
    bool changed = false; // the collision changed since that pass
};
