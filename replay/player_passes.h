// player_passes.h -- a replay's player as the video export plays it: the
// recorded passes with their frames and their sounds, no device touched.
#pragma once

#include "replay/export.h"
#include "replay/player.h"
#include "sys/sound.h"

class PlayerPasses : public PassSource {
public:
    explicit PlayerPasses(ReplayPlayer &player) : p(player) {}
    // The player's sound stays off (no device, no pad rumbles); the sounds
    // the pass started go on to whoever listens through Sys_PlaySample.
    bool step(bool draw) override
    {
        if (!p.step(draw, false))
            return false;
        for (const PlayedSound &s : p.sounds())
            Sys_PlaySample(s.spl, s.vol, s.pan, s.pitch);
        return true;
    }
    bool shown() const override { return !p.over(); }
    uint32_t pass() const override { return p.pass(); }
    uint32_t total() const override { return p.total(); }
    BITMAP *frame() const override { return p.frame(); }
    const RGB *palette() const override { return p.palette(); }

private:
    ReplayPlayer &p;
};
