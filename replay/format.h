// format.h -- a recorded match as the replay files hold it: what the match
// started from, the controls of every pass, the hotkeys that changed the
// match and the state's checksums. Bytes on disk: docs/replay-format.md.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The first bytes of every replay file, then the format version (2 bytes, little-endian).
constexpr char REPLAY_MAGIC[8] = {'\x89', 'V', 'R', 'P', '\r', '\n', '\x1a', '\n'};
constexpr uint16_t REPLAY_FORMAT = 1;

// What a reader takes on trust at most, and where a recording stops. Twelve
// hours of two busy players fill about 4 MB; a file or a claim beyond these
// is refused unread, so a hostile file costs at most a few times its size.
constexpr uint32_t REPLAY_MAX_FILE = 4u << 20;
constexpr uint32_t REPLAY_MAX_PASSES = 100u * 60 * 60 * 12; // twelve hours at 100 passes a second
constexpr uint32_t REPLAY_MAX_PART = 1u << 20;              // one part of the file
constexpr uint32_t REPLAY_MAX_STATE = 256u << 10;           // the start state: a whole match state and room
constexpr int REPLAY_MAX_DATA_FILES = 16;
constexpr int REPLAY_MAX_NAME_BYTES = 127; // a player's name: 31 characters of up to 4 bytes
constexpr int REPLAY_MAX_NAME_CHARS = 31;
constexpr int REPLAY_MAX_LABEL = 31; // a data file's name, the game's version

// The option flags a match starts with and that its hotkeys change.
enum ReplayFlag : uint8_t {
    REPLAY_COLLISION = 1,   // tormays 2
    REPLAY_INFO_BOX = 2,    // info_box
    REPLAY_CLOCK = 4,       // kello
    REPLAY_STATUS_LINE = 8, // tiedot
    REPLAY_HELP = 16,       // F1nappi
    REPLAY_FLAGS = 31,
};

// Limits of the selections, as the setup dialogs and options give them.
constexpr int REPLAY_SHIPS = 12, REPLAY_VOICES = 4, REPLAY_ARENAS = 4, REPLAY_SKILLS = 4;

// One file the match read, by its name in the game's data folder.
struct ReplayDataFile {
    std::string name; // "Cave.map", "ship.dat", ...
    uint32_t size = 0;
    uint32_t crc = 0; // CRC-32 of the whole file (zlib's)
    bool operator==(const ReplayDataFile &o) const
    {
        return name == o.name && size == o.size && crc == o.crc;
    }
};

// What the match starts from.
struct ReplayHeader {
    std::string game_version;               // versio
    int64_t started = 0;                    // when the match began, seconds since 1970 (UTC)
    std::vector<ReplayDataFile> files;      // every data file the match read
    std::string red_name, green_name;       // The_Red_name, The_Green_name (UTF-8)
    uint8_t red_ship = 0, green_ship = 0;   // red_alus, green_alus: 0..11
    uint8_t red_voice = 0, green_voice = 0; // red_voc, green_voc: 0..3
    uint8_t arena = 0;                      // the map played: 0 Cave, 1 Empty, 2 Nice, 3 Metal
    uint8_t flags = 0;                      // ReplayFlag bits
    uint8_t bot = 0;                        // Boot
    uint8_t bot_skill = 0;                  // Skill: 0 designed .. 3 hard
    uint32_t bot_seed = 0;                  // the hunter's seed (Hunter_start)
    // Whatever else the match starts from, as the match state gives it:
    // rand()'s state, what carries over from earlier matches, or a whole
    // saved state. Opaque here; at most REPLAY_MAX_STATE bytes.
    std::vector<uint8_t> start_state;
    bool operator==(const ReplayHeader &o) const;
};

// Hotkeys that change the match: P, and F1-F6 by number.
enum ReplayKey : uint8_t { REPLAY_KEY_P = 0, REPLAY_KEY_F1 = 1, REPLAY_KEY_F6 = 6 };

// A hotkey, in the pass it was taken in (counting from 1).
struct ReplayEvent {
    uint32_t pass = 0;
    uint8_t key = REPLAY_KEY_P;
    uint8_t flags = 0;   // F1-F6: the option flags after it
    uint8_t arena = 0;   // F1-F6: the options' map choice after it (F6 may change it)
    uint32_t frames = 0; // P: the frames the pause was shown
    bool operator==(const ReplayEvent &o) const;
};

// The checksum of the match state after a number of passes (0: after the setup).
struct ReplayCheck {
    uint32_t pass = 0;
    uint64_t value = 0;
    bool operator==(const ReplayCheck &o) const { return pass == o.pass && value == o.value; }
};

// The controls held from a pass on (counting from 1), until the next change.
// Bit side * 6 + control: Red's six controls (match/controls.h order) in
// bits 0-5, Green's in 6-11.
struct ReplayChange {
    uint32_t pass = 0;
    uint16_t controls = 0;
    bool operator==(const ReplayChange &o) const { return pass == o.pass && controls == o.controls; }
};
constexpr uint16_t REPLAY_CONTROL_BITS = 0x0fff;

// How a recording ended.
enum ReplayEnd : uint8_t {
    REPLAY_CUT = 0,     // it did not: the file stops short (a kill, a full disk)
    REPLAY_OVER = 1,    // a ship exploded
    REPLAY_ESCAPE = 2,  // Escape, before the pass after the last
    REPLAY_STOPPED = 3, // the program was stopped (window closed, a signal)
};

struct Replay {
    ReplayHeader header;
    uint32_t passes = 0;               // passes recorded
    std::vector<ReplayChange> changes; // in pass order, each differing from the one before
    std::vector<ReplayEvent> events;   // in pass order
    std::vector<ReplayCheck> checks;   // in pass order, at most one a pass
    ReplayEnd end = REPLAY_CUT;
    uint8_t wins[2] = {0, 0}; // the round wins at the end, Red's and Green's

    // The controls held in a pass (1..passes); none before the first change.
    uint16_t controls(uint32_t pass) const;
};
