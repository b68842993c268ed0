// datafiles.h -- the files a match's rules read (the arenas, the ships, the
// other pictures), as two games compare them before they play together.
#pragma once

#include <string>
#include <vector>

#include "net/messages.h"

// Each file of the list in the folder, by name, size and CRC-32; a file that
// cannot be read is left out (the other side then names it).
std::vector<NetFile> Net_data_files(const std::string &folder);
