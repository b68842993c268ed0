// folder.h -- where replays are kept, what their files are named, and the
// pruning of the oldest: only files of our name pattern that start as a
// replay are ever counted or removed.
#pragma once

#include <ctime>
#include <string>

// $XDG_DATA_HOME/vennaroikka/replays, else ~/.local/share/vennaroikka/replays;
// "" when neither is set. A relative XDG_DATA_HOME counts as not set.
std::string Replay_folder();

// A player's name as a part of a file name: letters of any language and
// other printable characters kept; '/', controls, bad UTF-8 and leading
// dots each become '_'; at most 64 bytes, cut where a character ends;
// "_" for an empty name.
std::string Replay_safe_name(const std::string &name);

// YYYY-MM-DD_HH-MM-SS_<red>-vs-<green>.vrp for the local time given.
std::string Replay_file_name(const std::tm &when, const std::string &red, const std::string &green);

// Whether a file name has our pattern (the date, the time, anything, .vrp).
bool Replay_name_ours(const std::string &name);

// Makes the folder (and those above it, 0700 as new data folders are) and
// creates the named file in it, never following or replacing what is
// there: when the name is taken, -2 ... -99 go before ".vrp". The open
// descriptor, with path set; -1 with error set when it cannot.
int Replay_create(const std::string &folder, const std::string &name, std::string &path, std::string &error);

// Removes the oldest of our replays in the folder beyond the newest keep
// (by the time in their names); keep 0 keeps all. The number removed.
int Replay_prune(const std::string &folder, int keep);

// The newest of our replays in the folder, "" when there is none.
std::string Replay_newest(const std::string &folder);
