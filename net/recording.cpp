// recording.cpp -- the replay of an online match, pass by pass as both sides
// know them.
#include "net/recording.h"

#include <cstdio>

#include "base/selections.h"
#include "base/snapshot.h"
#include "match/state.h"
#include "replay/folder.h"
#include "replay/start.h"

namespace {

constexpr uint32_t CHECK_EVERY = 100; // as the offline recording does

constexpr uint16_t SHIP_BITS = (1u << CONTROL_COUNT) - 1;

} // namespace

bool NetRecording::Start(const std::string &to)
{
    writer.reset();
    path.clear();
    ReplayHeader h;
    std::string error;
    if (!Replay_header_now(h, error)) {
        fprintf(stderr, "vennaroikka: cannot record this match: %s\n", error.c_str());
        return false;
    }
    folder = to.empty() ? Replay_folder() : to;
    auto w = std::make_unique<ReplayWriter>();
    if (!w->start(folder, h))
        return false; // the writer has said why
    w->check(Match_checksum());
    path = w->path();
    flags = h.flags;
    arena = h.arena;
    tormays_was = tormays;
    paused = 0;
    changed = false;
    writer = std::move(w);
    return true;
}

void NetRecording::Attach(Rollback &match)
{
    runner = &match;
    match.confirmed_hook = [](void *self, const NetConfirmed &c) {
        static_cast<NetRecording *>(self)->Pass(c);
    };
    match.hook_context = this;
}

void NetRecording::Pass(const NetConfirmed &c)
{
    NetRecording &r = *this;
    if (!r.writer || !r.writer->recording())
        return;
    ReplayWriter &w = *r.writer;
    if (!c.ran) {
        r.paused++;
        r.changed = r.changed || c.tormays != r.tormays_was;
        return;
    }
    if (r.paused > 0) {
        // Shown after the pass before it; before the first pass it is left out.
        ReplayEvent p;
        p.key = REPLAY_KEY_P;
        p.frames = r.paused;
        w.hotkey(p);
        r.paused = 0;
    }
    // The escape of an online match is a pass the rules did not run in.
    const uint16_t r_bits = c.red & SHIP_BITS, g_bits = c.green & SHIP_BITS;
    w.pass(uint16_t(r_bits | g_bits << CONTROL_COUNT));
    if (c.tormays != r.tormays_was) {
        r.flags = uint8_t((r.flags & ~REPLAY_COLLISION) | (c.tormays == 2 ? REPLAY_COLLISION : 0));
        ReplayEvent f2;
        f2.key = ReplayKey(REPLAY_KEY_F1 + 1);
        f2.flags = r.flags;
        f2.arena = r.arena;
        w.hotkey(f2);
        r.tormays_was = c.tormays;
    }
    r.changed = false;
    if (w.passes() % CHECK_EVERY == 0)
        w.check(r.runner->Checksum_after(c.pass));
}

void NetRecording::Finish(NetEnd how, int red_wins, int green_wins, int keep)
{
    if (!writer)
        return;
    // The state after the last pass recorded, unless a pause since changed it.
    if (runner && runner->Recorded() > 0 && !changed && writer->passes() % CHECK_EVERY != 0)
        writer->check(runner->Checksum_after(runner->Recorded() - 1));
    const ReplayEnd end = how == NetEnd::Won      ? REPLAY_OVER
                          : how == NetEnd::Escape ? REPLAY_ESCAPE
                                                  : REPLAY_STOPPED;
    writer->finish(end, red_wins, green_wins);
    writer.reset();
    if (how == NetEnd::Desync) {
        const size_t slash = path.rfind('/');
        const std::string kept = path.substr(0, slash + 1) + "desync-" + path.substr(slash + 1);
        if (rename(path.c_str(), kept.c_str()) == 0)
            path = kept;
    }
    Replay_prune(folder, keep);
}
