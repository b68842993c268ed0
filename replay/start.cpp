// start.cpp -- a match's start taken into a replay's header, and a match set
// up again from one.
#include "replay/start.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "base/resources.h"
#include "base/selections.h"
#include "base/snapshot.h"
#include "match/setup.h"
#include "replay/datafiles.h"

const char *const REPLAY_MAP_FILES[REPLAY_ARENAS] = {"Cave.map", "Empty.map", "Nice.map", "Metal.map"};

namespace {

FILE **map_stream(int arena)
{
    FILE **streams[REPLAY_ARENAS] = {&map00, &map01, &map02, &map03};
    return streams[arena];
}

// The arena the match is played on, from the stream the setup read.
int arena_played()
{
    if (Boot == 1 && Bot_skill == SKILL_DESIGNED)
        return 1; // the designed bot's match is always on Empty
    return arena_choice >= 0 && arena_choice < REPLAY_ARENAS ? arena_choice : 1;
}

// The file packs it (docs/replay-format.md).
std::vector<uint8_t> state_bytes()
{
    Snapshot s;
    Match_save(s);
    return Snapshot_bytes(s);
}

} // namespace

bool Replay_our_files(int arena, std::vector<ReplayDataFile> &files, std::string &error)
{
    files.clear();
    const char *names[] = {REPLAY_MAP_FILES[arena], "pictures.dat", "ship.dat", "Missiles.dat",
                           "Textures.dat"};
    for (const char *name : names) {
        ReplayDataFile f;
        if (!Replay_data_file(name, f, error))
            return false;
        files.push_back(f);
    }
    return true;
}

uint8_t Replay_flags_now()
{
    return uint8_t((tormays == 2 ? REPLAY_COLLISION : 0) | (info_box == 1 ? REPLAY_INFO_BOX : 0) |
                   (kello == 1 ? REPLAY_CLOCK : 0) | (tiedot == 1 ? REPLAY_STATUS_LINE : 0) |
                   (F1nappi == 1 ? REPLAY_HELP : 0));
}

void Replay_set_flags(uint8_t flags)
{
    tormays = flags & REPLAY_COLLISION ? 2 : 0;
    info_box = flags & REPLAY_INFO_BOX ? 1 : 0;
    kello = flags & REPLAY_CLOCK ? 1 : 0;
    tiedot = flags & REPLAY_STATUS_LINE ? 1 : 0;
    F1nappi = flags & REPLAY_HELP ? 1 : 0;
}

bool Replay_header_now(ReplayHeader &h, std::string &error)
{
    h = ReplayHeader();
    h.game_version = versio;
    h.started = int64_t(time(nullptr));
    h.arena = uint8_t(arena_played());
    if (!Replay_our_files(h.arena, h.files, error))
        return false;
    h.red_name = The_Red_name;
    h.green_name = The_Green_name;
    h.red_ship = uint8_t(red_alus);
    h.green_ship = uint8_t(green_alus);
    h.red_voice = uint8_t(red_voc);
    h.green_voice = uint8_t(green_voc);
    h.flags = Replay_flags_now();
    h.bot = uint8_t(Boot == 1);
    h.bot_skill = uint8_t(Boot == 1 ? Bot_skill : 0);
    // The hunter's own generator is part of the start state.
    h.bot_seed = 0;
    h.start_state = state_bytes();
    return true;
}

bool Replay_set_up(const ReplayHeader &h, std::string &message)
{
    Snapshot start;
    if (!Snapshot_from_bytes(h.start_state.data(), h.start_state.size(), start)) {
        message = "its start state is not one this game can play";
        return false;
    }
    if (h.arena >= REPLAY_ARENAS) {
        message = "its arena is not one of ours";
        return false;
    }
    red_alus = h.red_ship;
    green_alus = h.green_ship;
    red_voc = h.red_voice;
    green_voc = h.green_voice;
    arena_choice = h.arena;
    snprintf(The_Red_name, sizeof The_Red_name, "%s", h.red_name.c_str());
    snprintf(The_Green_name, sizeof The_Green_name, "%s", h.green_name.c_str());
    FILE **stream = map_stream(h.arena);
    if (!*stream)
        *stream = fopen(REPLAY_MAP_FILES[h.arena], "r");
    if (!*stream) {
        message = std::string("cannot read ") + REPLAY_MAP_FILES[h.arena];
        return false;
    }
    // The setup draws the arena and builds its walls; the state then comes
    // whole from the replay, rand()'s generator and the hunters with it.
    Boot = h.bot;
    Bot_skill = h.bot_skill;
    if (h.bot)
        BotGame_setup(h.bot_skill);
    else
        NewGame_setup();
    Match_restore(start);
    return true;
}
