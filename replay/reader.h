// reader.h -- a replay file read and checked whole before anything of it is
// used: a damaged, cut, foreign or hostile file is told apart in one line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "replay/format.h"

// Reads a replay from its bytes. False when they cannot be played, with
// message saying why in one line ("not a replay file", "damaged at byte
// 812: ..."); out is then empty. True when they can: out holds it and
// message is empty, or, for a file that stops short (killed, disk full),
// a notice saying up to which pass it plays (out.end is REPLAY_CUT).
bool Replay_parse(const uint8_t *bytes, size_t size, Replay &out, std::string &message);

// The same for a file; the message starts with its path. A file larger
// than REPLAY_MAX_FILE is not read.
bool Replay_read(const std::string &path, Replay &out, std::string &message);

// Whether a file starts with the replay magic (read no further).
bool Replay_magic(int fd);
