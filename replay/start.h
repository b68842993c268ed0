// start.h -- what a match starts from, as a replay's header keeps it: taken
// from the match as it stands, and the match set up again from it.
#pragma once

#include <string>
#include <vector>

#include "replay/format.h"

// The map file of each arena choice (0 Cave, 1 Empty, 2 Nice, 3 Metal).
extern const char *const REPLAY_MAP_FILES[REPLAY_ARENAS];

// The data files whose contents the match's picture and rules come from, as
// read now from the working folder: the map of the arena played, then the
// pictures, ships, missiles and tiles. False with error naming the first
// that cannot be read.
bool Replay_our_files(int arena, std::vector<ReplayDataFile> &files, std::string &error);

// The header of the match as it stands now: the selections, names, option
// flags and bot, and the whole state as its start state, so
// that it plays on from exactly here. started is now. False with error
// when a data file cannot be read.
bool Replay_header_now(ReplayHeader &header, std::string &error);

// The option flags (ReplayFlag bits) of the match state as it stands.
uint8_t Replay_flags_now();
// The flags written back into the state, as the options dialog writes them.
void Replay_set_flags(uint8_t flags);

// The match set up as the header's started: the selections and names
// stored, the game's own setup run on its arena (opening the map stream it
// reads), then the start state restored over it. Needs the game's data
// loaded and the map files in the working folder. False with a one-line
// message when the start state is not one this build can play.
bool Replay_set_up(const ReplayHeader &header, std::string &message);
