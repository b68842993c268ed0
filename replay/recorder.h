// recorder.h -- every match written as a replay while it is played, through
// the match's hooks (match/loop.h): it reads the match and changes nothing
// of it.
#pragma once

#include <string>

// Installs the hooks: from the next match on, each is recorded into
// folder (Replay_folder() when empty) when on, and the oldest of our replays
// beyond keep are removed after each (0 keeps all). Off: the hooks go.
void Recorder_install(bool on, int keep, const std::string &folder = "");

// The program is being stopped: the match being recorded ends as stopped.
void Recorder_stop();

// The file of the last match recorded since the hooks were installed, "" when none was.
const std::string &Recorder_last_path();
