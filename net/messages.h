// messages.h -- what two games say to each other over the network, as bytes:
// the handshake, the players' choices, the controls and checksums of the
// passes, and the end of a match. Anything that is not exactly one of these
// (random bytes, a wrong size, another game's packet) reads back as nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int NET_DEFAULT_PORT = 45000;
// Names as they travel: a setup dialog's name (UTF-8) fits.
constexpr int NET_NAME_BYTES = 127;
// The most passes of controls one packet carries.
constexpr int NET_MOST_INPUTS = 64;
constexpr int NET_MOST_FILES = 16;
// The most checksums a CHECKS message carries.
constexpr int NET_MOST_CHECKS = 64;

enum NetKind : uint8_t {
    NET_HELLO = 1,   // joiner -> host: version, name, the data files
    NET_WELCOME = 2, // host -> joiner: the session, the seed
    NET_REFUSE = 3,  // host -> joiner: why not, then the host lets go
    NET_CHOICES = 4, // each side: its name, ship and voice
    NET_START = 5,   // host: the options the match is played on
    NET_INPUT = 6,   // each side, every pass: controls and a checksum
    NET_STOP = 7,    // each side: the match ended early (a desync)
    NET_LOOK = 8,    // a joiner on the local network: any host there?
    NET_HERE = 9,    // a host's answer to a look: its port
    NET_BEAT = 10,   // each side, when it has said nothing for a while
    NET_CHECKS = 11, // each side, on a desync: its checksums of the passes before
};

// A data file as the handshake compares it.
struct NetFile {
    std::string name;
    uint32_t size = 0, crc = 0;
};

struct NetMessage {
    NetKind kind = NET_HELLO;
    uint32_t session = 0; // 0 before the host has chosen one
    // HELLO
    std::string version, name; // name also in WELCOME and CHOICES
    std::vector<NetFile> files;
    // WELCOME
    uint32_t seed = 0;
    // REFUSE
    std::string text;
    // CHOICES
    uint8_t ship = 0, voice = 0;
    // START
    uint8_t arena = 1, tormays = 2, info_box = 1, kello = 0, tiedot = 0;
    // INPUT: the sender's next pass to run; its controls for passes first ..
    // first + inputs.size() - 1; the first of the receiver's passes it has
    // not had yet; a checksum of the state before pass checked (both sides
    // know that pass for sure).
    uint32_t frame = 0, first = 0, ack = 0, checked = 0;
    // How many passes the sender thinks it is ahead of the receiver.
    int8_t ahead = 0;
    uint64_t checksum = 0;
    std::vector<uint16_t> inputs;
    // STOP: the first pass whose states differ; HERE: the host's port;
    // CHECKS: the pass of the first checksum
    uint32_t pass = 0;
    // CHECKS: the checksums of the states before pass, pass + 1, ...
    std::vector<uint64_t> checks;
};

std::vector<uint8_t> Net_encode(const NetMessage &m);
// False for anything that is not a message of this game, whole.
bool Net_decode(const uint8_t *bytes, size_t size, NetMessage &m);
