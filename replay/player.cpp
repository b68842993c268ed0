// player.cpp -- a replay played again through the game's own passes.
#include "replay/player.h"

#include <algorithm>

#include "base/output.h"
#include "base/resources.h"
#include "base/selections.h"
#include "match/controls.h"
#include "match/loop.h"
#include "replay/controls.h"
#include "replay/datafiles.h"
#include "replay/reader.h"
#include "replay/start.h"
#include "sys/pace.h"

namespace {

// What the hooks hand the pass being played.
uint16_t held_bits = 0;
// Points into the replay's own event list, and is set only while step() plays a pass that has an
// F6 event.
const ReplayEvent *f6_event = nullptr;
uint8_t shown_flipped = 0;
std::vector<PlayedSound> *sounds_started = nullptr;

void hold_recorded()
{
    Replay_hold(held_bits, controls_held);
}

// F6's dialog as it closed in the match, seen through the overlays flipped.
void recorded_options()
{
    if (!f6_event)
        return;
    // step() flips the overlays back after the pass, so the recorded flags go in already flipped
    // and the second flip leaves them as recorded.
    Replay_set_flags(uint8_t(f6_event->flags ^ shown_flipped));
    arena_choice = f6_event->arena;
}

// Put in Sys_rest_hook while a pass is played, so that seek() can run passes back to back without
// waiting.
void no_rest(unsigned) {}

void note_sound(SAMPLE *spl, int vol, int pan, int pitch)
{
    if (sounds_started)
        sounds_started->push_back({spl, vol, pan, pitch});
}

// The overlays' flags the watcher has flipped, each flipped only while it is 0 or 1.
void flip_shown(uint8_t flipped)
{
    int *flags[] = {&info_box, &kello, &tiedot, &F1nappi};
    const uint8_t bits[] = {REPLAY_INFO_BOX, REPLAY_CLOCK, REPLAY_STATUS_LINE, REPLAY_HELP};
    // A second call undoes the first, which is why step() calls this both before and after the
    // pass.
    for (int i = 0; i < 4; i++)
        if ((flipped & bits[i]) && (*flags[i] == 0 || *flags[i] == 1))
            *flags[i] = 1 - *flags[i];
}

// The keys a pass reads itself: while a replay plays they say what the
// recording's hotkeys were, not what the watcher holds.
const int pass_keys[] = {KEY_ESC, KEY_P, KEY_F1, KEY_F2, KEY_F3, KEY_F4, KEY_F5, KEY_F6};
constexpr int PASS_KEYS = sizeof pass_keys / sizeof pass_keys[0];

} // namespace

bool ReplayPlayer::open(const std::string &path, std::string &message)
{
    // Read into a local first, so a file that is refused leaves the replay already open as it was.
    Replay r;
    if (!Replay_read(path, r, message))
        return false;
    open(r);
    return true;
}

void ReplayPlayer::open(const Replay &r)
{
    replay_ = r;
    // Nothing can be stepped until set_up() has put the start state in place.
    done_ = true;
    pass_ = 0;
    snapshots_.clear();
    const uint32_t most = 200;
    // Rounded up to a multiple of 500, and never below it: 250000 passes give 1250, so a snapshot
    // every 1500 passes, 167 in all with the one at pass 0.
    every_ = std::max<uint32_t>(500, (r.passes / most + 499) / 500 * 500);
}

std::string ReplayPlayer::differs() const
{
    std::vector<ReplayDataFile> ours;
    std::string error;
    if (replay_.header.arena >= REPLAY_ARENAS)
        return "its arena is not one of ours";
    if (!Replay_our_files(replay_.header.arena, ours, error))
        return error;
    return Replay_differs(replay_.header, versio, ours);
}

bool ReplayPlayer::set_up(std::string &message)
{
    if (!Replay_set_up(replay_.header, message))
        return false;
    pass_ = 0;
    done_ = replay_.passes == 0;
    over_ = false;
    first_difference_ = last_agreed_ = -1;
    compared_ = 0;
    due_ = pause_left_ = 0;
    pause_shown_ = 0;
    next_event_ = next_check_ = 0;
    snapshots_.clear();
    sounds_.clear();
    // Pass 0 is always a multiple of every_, so seek() has a snapshot to go back to from anywhere.
    keep_snapshot();
    compare();
    return true;
}

void ReplayPlayer::keep_snapshot()
{
    // A pass played again after seeking back keeps the snapshot it already has.
    if (pass_ % every_ == 0 && !snapshots_.count(pass_))
        Match_save(snapshots_[pass_]);
}

void ReplayPlayer::compare()
{
    const std::vector<ReplayCheck> &checks = replay_.checks;
    // The cursor only moves forward here and relies on the checks being in order of pass; seek()
    // sets it again after a restore.
    for (; next_check_ < checks.size() && checks[next_check_].pass <= pass_; next_check_++) {
        if (checks[next_check_].pass != pass_)
            continue;
        compared_++;
        const bool same = Match_checksum() == checks[next_check_].value;
        // The first difference stays for good, and from then on last_agreed_ no longer moves.
        if (!same && first_difference_ < 0)
            first_difference_ = long(pass_);
        if (same && first_difference_ < 0)
            last_agreed_ = long(pass_);
    }
}

bool ReplayPlayer::step(bool draw, bool sound)
{
    if (done_)
        return false;
    const uint32_t p = pass_ + 1;
    sounds_.clear();

    char kept[PASS_KEYS];
    // The watcher's keys are put aside and cleared, so that the pass sees only the keys its events
    // press below.
    for (int i = 0; i < PASS_KEYS; i++) {
        kept[i] = key[pass_keys[i]];
        key[pass_keys[i]] = 0;
    }
    f6_event = nullptr;
    const std::vector<ReplayEvent> &events = replay_.events;
    for (; next_event_ < events.size() && events[next_event_].pass <= p; next_event_++) {
        const ReplayEvent &e = events[next_event_];
        if (e.pass != p)
            continue;
        // The replay's F1 to F5 are mapped by their distance from F1, so both sets of codes must
        // run in the same order. A recorded P is not pressed: watch_frame() shows the pause
        // instead.
        if (e.key >= REPLAY_KEY_F1 && e.key < REPLAY_KEY_F6)
            key[KEY_F1 + e.key - REPLAY_KEY_F1] = 1;
        else if (e.key == REPLAY_KEY_F6)
            f6_event = &e;
    }

    // Whatever hooks and output settings were in place are put back after the pass, so a caller's
    // own survive it.
    const MatchOutput output = match_output;
    void (*controls)() = controls_hook;
    void (*options)() = options_hook;
    void (*rest)(unsigned) = Sys_rest_hook;
    void (*sample)(SAMPLE *, int, int, int) = match_sample_hook;
    match_output.drawing = draw;
    match_output.sound = sound;
    held_bits = replay_.controls(p);
    controls_hook = hold_recorded;
    options_hook = recorded_options;
    Sys_rest_hook = no_rest;
    match_sample_hook = note_sound;
    sounds_started = &sounds_;
    shown_flipped = view_;
    // The watcher's pads are not the match's: Start must not pause a pass
    // nor a hit shake them.
    const int pads[2] = {control_pads[0], control_pads[1]};
    control_pads[0] = control_pads[1] = 0;

    // The watcher's overlays are on only during the pass; they are off again before the snapshot
    // is kept and the state compared.
    flip_shown(view_);
    const bool going_on = Boot ? BotGame_pass() : NewGame_pass();
    flip_shown(view_);

    match_output = output;
    controls_hook = controls;
    options_hook = options;
    Sys_rest_hook = rest;
    match_sample_hook = sample;
    sounds_started = nullptr;
    f6_event = nullptr;
    control_pads[0] = pads[0];
    control_pads[1] = pads[1];
    for (int i = 0; i < PASS_KEYS; i++)
        key[pass_keys[i]] = kept[i];

    // Moved on before the two calls below, since both file the state under pass_.
    pass_ = p;
    over_ = !going_on;
    done_ = over_ || pass_ >= replay_.passes;
    keep_snapshot();
    compare();
    return true;
}

BITMAP *ReplayPlayer::frame() const
{
    return buf;
}

const RGB *ReplayPlayer::palette() const
{
    return static_cast<const RGB *>(data[PIC_PALETTE].dat);
}

void ReplayPlayer::seek(uint32_t target, bool draw)
{
    target = std::min(target, replay_.passes);
    if (snapshots_.empty())
        return;
    // The latest snapshot before the target, so that at least its last pass is played.
    auto at = snapshots_.lower_bound(target);
    // lower_bound finds the first snapshot at or after the target, so one step back is strictly
    // before it. With snapshots at 0, 500 and 1000, a seek to 1000 starts from 500.
    if (at != snapshots_.begin())
        --at;
    // A snapshot is restored to go back, or to go forward when it lies ahead of here: from pass
    // 300 to 1200 it jumps to 1000 and plays 200, while from 1100 it just plays 100.
    if (target < pass_ || (at->first > pass_ && at->first < target)) {
        Match_restore(at->second);
        pass_ = at->first;
        over_ = false;
        done_ = pass_ >= replay_.passes;
        // With <= the search finds the first entry after pass_, because the events and checks of
        // the restored pass itself are already behind it.
        auto by_pass = [](const auto &x, uint32_t p) { return x.pass <= p; };
        next_event_ = size_t(std::lower_bound(replay_.events.begin(), replay_.events.end(), pass_, by_pass) -
                             replay_.events.begin());
        next_check_ = size_t(std::lower_bound(replay_.checks.begin(), replay_.checks.end(), pass_, by_pass) -
                             replay_.checks.begin());
    }
    while (!done_ && pass_ < target)
        step(draw && pass_ + 1 == target, false);
    pause_left_ = 0; // a pause sought past is not shown
}

// The frames of a P taken in this pass, -1 for none.
long ReplayPlayer::pause_in(uint32_t pass) const
{
    // Looks ahead from the event cursor without moving it, so it must be asked before step() plays
    // that pass. Two pauses of 30 and 20 frames in one pass add up to 50.
    long frames = -1;
    for (size_t i = next_event_; i < replay_.events.size() && replay_.events[i].pass <= pass; i++)
        if (replay_.events[i].pass == pass && replay_.events[i].key == REPLAY_KEY_P)
            frames = std::max(frames, 0L) + long(replay_.events[i].frames);
    return frames;
}

// As in the match, the pass's own frame shows the pause picture, and so do
// the frames the pause lasted after it.
void ReplayPlayer::watch_frame(double speed, bool sound)
{
    due_ += speed;
    bool shown = false;
    // Passes are played whole and the fraction is carried over: at speed 0.25 one pass is played
    // every fourth frame. A pause can use up any fraction.
    while (due_ > 0 && (pause_left_ > 0 || (due_ >= 1 && !done_))) {
        if (pause_left_ > 0) {
            // Pause frames are paid for out of the same due_, so 10 recorded frames at speed 2
            // last 5 frames of watching.
            const double part = std::min(due_, pause_left_);
            pause_left_ -= part;
            due_ -= part;
            shown = true;
            continue;
        }
        due_ -= 1;
        const long frames = pause_in(pass_ + 1);
        // Only the last pass due is drawn, or one with a pause, which needs its picture. At speed
        // 2 the first pass leaves due_ at 1 and is skipped, the second leaves 0 and is drawn.
        step(due_ < 1 || frames >= 0, sound);
        if (frames < 0)
            continue;
        if (buf)
            draw_sprite(buf, Bmp(data, PIC_PAUSE), 800 / 2 - 42, 600 / 2);
        pause_left_ = double(frames);
        if (pause_left_ > 0)
            break; // the pass's frame is this frame
    }
    if (shown)
        pause_shown_++;
}

bool ReplayPlayer::agrees() const
{
    if (first_difference_ >= 0)
        return false;
    // A match recorded to its explosion agrees only once it has exploded on the last recorded
    // pass, so this is false before then. With other endings, an explosion on an earlier pass is a
    // disagreement.
    if (replay_.end == REPLAY_OVER)
        return over_ && pass_ == replay_.passes;
    return !over_ || pass_ == replay_.passes;
}
