// replay.h -- recorded matches: the setup choices and the controls held in
// each pass, played through the game's own setup and passes into a trace of
// what a player could tell apart. The file formats are in tests/replays/README.md.
#pragma once

#include <string>
#include <vector>

// The twelve ship controls, in the order of a recording's control columns.
enum ReplayControl {
    RED_LEFT,
    RED_RIGHT,
    RED_THRUST,
    RED_REVERSE,
    RED_MISSILE,
    RED_PHASER,
    GREEN_LEFT,
    GREEN_RIGHT,
    GREEN_THRUST,
    GREEN_REVERSE,
    GREEN_MISSILE,
    GREEN_PHASER,
    REPLAY_CONTROLS
};
using Controls = unsigned; // bit c is control c held

struct Recording {
    int red_alus = 0, green_alus = 1, red_voc = 0, green_voc = 0;
    int arena = 0;                // the options' map choice: 0 Cave, 1 Empty, 2 Nice, 3 Metal
    int tormays = 0;              // 2 collision on, 0 off
    int Boot = 0;                 // 1: a bot match (Green's controls are not read)
    std::vector<Controls> passes; // the controls held in each pass, from the first
};

// Reads a recording; on a fault, error says where and the result is empty.
Recording ReadRecording(const std::string &path, std::string &error);
// Writes it in the same text, run-length encoded; false when it cannot.
bool WriteRecording(const std::string &path, const Recording &r, const std::string &about);

// Holds the controls of one pass: the game's reading of the controls in the
// next pass finds them in place of the keys.
void replay_apply_controls(Controls c);
void replay_release_controls(); // back to the keys

// A match set up by the game's own setup from the recording's choices, run
// from the state of a fresh program start (rand() unseeded) out of the data
// folder, where the map files are. Needs the headless library and the
// stand-in resources of tests/fixture.h.
void Replay_start(const Recording &r);
// One pass with these controls held; false once the match is over.
bool Replay_pass(const Recording &r, Controls c);

// One trace line: name=value fields, the first being pass=N.
using TraceLine = std::vector<std::pair<std::string, std::string>>;
std::string TraceText(const TraceLine &line);
TraceLine ParseTrace(const std::string &text);

// Plays the whole recording and returns its trace: the state after setup
// (pass 0), after every 50th pass, after every pass that played a sound, and
// after the last pass.
std::vector<TraceLine> Play(const Recording &r);

// rand() draws since Replay_start.
long Replay_draws();

// The ships' fields of a trace line as the match stands: pass=N, then each
// ship's position, heading, pain, wins, death, cloak and shots in flight.
TraceLine Replay_ships(int pass);

// Plays the whole recording as the game's loops do with the replays'
// recorder installed (replay/recorder.h), into folder (keeping the newest
// keep there, 0 all): the path of the file
// it wrote ("" when none), and the match state's checksum after every
// 100th pass and after the last, as the live match had them.
struct LiveCheck {
    unsigned pass;
    unsigned long long value;
};
std::string RecordMatch(const Recording &r, const std::string &folder, std::vector<LiveCheck> *live = nullptr,
                        int keep = 0);
