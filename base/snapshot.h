// snapshot.h -- the whole match state saved, restored and checksummed in one
// step, and written as bytes that another process can read back: what a
// replay that seeks, a rollback or a check that two machines agree is built on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/state.h"

struct Snapshot {
    MatchState state;
};

// Copies the match state (rand()'s generator with it) into s, or back.
void Match_save(Snapshot &s);
void Match_restore(const Snapshot &s);

// A 64-bit hash (XXH3) of the match state as its bytes form has it: the
// same state gives the same checksum in any process.
uint64_t Match_checksum();
uint64_t Snapshot_checksum(const Snapshot &s);

// The state as it was when the program started.
const Snapshot &Match_at_start();

// The bytes form: the state's bytes with each picture and sample the ships
// point at named by its datafile and object (or Own, Cloaking) in place of
// its address. Read back, false when the bytes are not a state of this
// build or name a picture the loaded data does not have.
std::vector<unsigned char> Snapshot_bytes(const Snapshot &s);
bool Snapshot_from_bytes(const unsigned char *bytes, size_t size, Snapshot &s);

// The place of a ship's picture or sample in the loaded data, as the bytes
// form writes it: 0 for none, ~0 for something that is not loaded data.
uint64_t Resource_place(const void *p);
