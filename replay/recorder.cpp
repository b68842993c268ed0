// recorder.cpp -- the replay of the match being played: its start, every
// pass's controls, the hotkeys that changed it, its checksum every second
// and its end.
#include "replay/recorder.h"

#include <allegro.h>

#include <cstdio>
#include <memory>

#include "base/selections.h"
#include "base/snapshot.h"
#include "match/loop.h"
#include "replay/controls.h"
#include "replay/folder.h"
#include "replay/start.h"
#include "replay/writer.h"

namespace {


struct Recording {
    std::string folder;
    int keep = 200;
    bool failed = false; // warned of once; not tried again in this run
    std::unique_ptr<ReplayWriter> writer;
    std::string last_path;
    void (*options)() = nullptr; // the shell's F6, called through ours
    uint8_t flags_before = 0;    // the flags as the last pass left them
    uint8_t flags_at_f6 = 0;     // as they were when F6's hook was called
    bool f6_called = false;
    bool f6_changed = false;
    int paused_frames = -1;
};
Recording rec;


ReplayKey key_of(uint8_t flag)
{
    switch (flag) {
    case REPLAY_HELP: return ReplayKey(1);
    case REPLAY_COLLISION: return ReplayKey(2);
    case REPLAY_INFO_BOX: return ReplayKey(3);
    case REPLAY_CLOCK: return ReplayKey(4);
    default: return ReplayKey(5); // REPLAY_STATUS_LINE
    }
}

// F6 opens the options dialog at the end of a pass: what it changed is one
// hotkey, after those of F1-F5 in the same pass.
void options_through_us()
{
    rec.f6_called = true;
    rec.flags_at_f6 = Replay_flags_now();
    const int arena = arena_choice;
    if (rec.options)
        rec.options();
    rec.f6_changed = Replay_flags_now() != rec.flags_at_f6 || arena_choice != arena;
}

void set_up()
{
    rec.writer.reset();
    if (rec.failed)
        return;
    ReplayHeader h;
    std::string error;
    if (!Replay_header_now(h, error)) {
        fprintf(stderr, "vennaroikka: cannot record this match: %s\n", error.c_str());
        rec.failed = true;
        return;
    }
    rec.writer = std::make_unique<ReplayWriter>();
    if (!rec.writer->start(rec.folder.empty() ? Replay_folder() : rec.folder, h)) {
        rec.writer.reset();
        rec.failed = true; // the writer has said why
        return;
    }
    rec.last_path = rec.writer->path();
    rec.writer->check(Match_checksum());
    rec.flags_before = h.flags;
    rec.options = options_hook;
    options_hook = options_through_us;
    rec.f6_called = rec.f6_changed = false;
    rec.paused_frames = -1;
}

void played()
{
    if (!rec.writer)
        return;
    ReplayWriter &w = *rec.writer;
    w.pass(Replay_controls(controls_held));
    const uint8_t before_f6 = rec.f6_called ? rec.flags_at_f6 : Replay_flags_now();
    for (uint8_t bit = 1; bit <= REPLAY_HELP; bit = uint8_t(bit << 1))
        if ((before_f6 ^ rec.flags_before) & bit) {
            ReplayEvent e;
            e.key = key_of(bit);
            e.flags = before_f6;
            e.arena = uint8_t(arena_choice);
            w.hotkey(e);
        }
    if (rec.f6_changed) {
        ReplayEvent e;
        e.key = REPLAY_KEY_F6;
        e.flags = Replay_flags_now();
        e.arena = uint8_t(arena_choice);
        w.hotkey(e);
    }
    if (rec.paused_frames >= 0) {
        ReplayEvent e;
        e.key = REPLAY_KEY_P;
        e.frames = uint32_t(rec.paused_frames);
        w.hotkey(e);
    }
    rec.flags_before = Replay_flags_now();
    rec.f6_called = rec.f6_changed = false;
    rec.paused_frames = -1;
    if (w.passes() % REPLAY_CHECK_EVERY == 0)
        w.check(Match_checksum());
    if (!w.recording())
        rec.failed = true;
}

void paused(int frames)
{
    rec.paused_frames = frames;
}

void finish(ReplayEnd how)
{
    if (!rec.writer)
        return;
    options_hook = rec.options;
    ReplayWriter &w = *rec.writer;
    if (w.passes() % REPLAY_CHECK_EVERY != 0)
        w.check(Match_checksum());
    w.finish(how, ufo1.voitot, ufo2.voitot);
    rec.writer.reset();
    Replay_prune(rec.folder.empty() ? Replay_folder() : rec.folder, rec.keep);
}

void ended(MatchEnd how)
{
    finish(how == MATCH_OVER ? REPLAY_OVER : REPLAY_ESCAPE);
}

} // namespace

void Recorder_install(bool on, int keep, const std::string &folder)
{
    rec.folder = folder;
    rec.keep = keep;
    rec.failed = false;
    rec.last_path.clear();
    if (on)
        match_hooks = {set_up, played, paused, ended};
    else
        match_hooks = {};
}

void Recorder_stop()
{
    finish(REPLAY_STOPPED);
}

const std::string &Recorder_last_path()
{
    return rec.last_path;
}
