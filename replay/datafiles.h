// datafiles.h -- the data files a match read, as a replay keeps them (name,
// size and CRC-32), and the test that a replay was made with the same ones.
#pragma once

#include <string>
#include <vector>

#include "replay/format.h"

// The file at path as a header keeps it, named by the last part of the path.
// False with error set when it cannot be read.
bool Replay_data_file(const std::string &path, ReplayDataFile &out, std::string &error);

// What first differs between the game and version the replay was made with
// and ours: the version, then each file in the replay's order, then a file
// the replay lacks. "" when nothing does.
std::string Replay_differs(const ReplayHeader &recorded, const std::string &version,
                           const std::vector<ReplayDataFile> &ours);
