// format.cpp -- the controls of a pass looked up in a recording, and the
// comparisons the checks of a round trip use.
#include "replay/format.h"

#include <algorithm>

bool ReplayHeader::operator==(const ReplayHeader &o) const
{
    return game_version == o.game_version && started == o.started && files == o.files &&
           red_name == o.red_name && green_name == o.green_name && red_ship == o.red_ship &&
           green_ship == o.green_ship && red_voice == o.red_voice && green_voice == o.green_voice &&
           arena == o.arena && flags == o.flags && bot == o.bot && bot_skill == o.bot_skill &&
           bot_seed == o.bot_seed && start_state == o.start_state;
}

bool ReplayEvent::operator==(const ReplayEvent &o) const
{
    return pass == o.pass && key == o.key && flags == o.flags && arena == o.arena && frames == o.frames;
}

uint16_t Replay::controls(uint32_t pass) const
{
    const auto after = std::upper_bound(changes.begin(), changes.end(), pass,
                                        [](uint32_t p, const ReplayChange &c) { return p < c.pass; });
    return after == changes.begin() ? 0 : std::prev(after)->controls;
}
