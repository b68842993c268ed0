// recording.cpp -- the replay of an online match, pass by pass as both sides
// know them.
#include "net/recording.h"

#include <cstdio>

#include "base/selections.h"
#include "base/snapshot.h"
#include "match/state.h"
#include "replay/folder.h"
#include "replay/start.h"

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
    if (!writer || !writer->recording())
        return;
    if (!c.ran) {
        paused++;
        changed = changed || c.tormays != tormays_was;
        return;
    }
    if (paused > 0) {
        // Shown after the pass before it; before the first pass it is left out.
        ReplayEvent p;
        p.key = REPLAY_KEY_P;
        p.frames = paused;
        writer->hotkey(p);
        paused = 0;
    }
    // The escape of an online match is a pass the rules did not run in.
    writer->pass(uint16_t((c.red & NET_SHIP_BITS) | (c.green & NET_SHIP_BITS) << CONTROL_COUNT));
    if (c.tormays != tormays_was) {
        // Only the collision of the options is shared; the overlays stay as they started.
        ReplayEvent f2;
        f2.key = ReplayKey(REPLAY_KEY_F1 + 1);
        f2.flags = uint8_t((flags & ~REPLAY_COLLISION) | (c.tormays == 2 ? REPLAY_COLLISION : 0));
        f2.arena = arena;
        writer->hotkey(f2);
        tormays_was = c.tormays;
    }
    changed = false;
    if (writer->passes() % REPLAY_CHECK_EVERY == 0)
        writer->check(runner->Checksum_after(c.pass));
}

void NetRecording::Finish(NetEnd how, int red_wins, int green_wins, int keep)
{
    if (!writer)
        return;
    // The state after the last pass recorded, unless a pause since changed it.
    if (runner && runner->Recorded() > 0 && !changed && writer->passes() % REPLAY_CHECK_EVERY != 0)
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
