// player.h -- a replay played again, pass by pass, through the game's own
// setup and passes: with or without drawing and sound, seeking by the
// snapshots it keeps, and comparing the state with every stored checksum.
// What the watching window, --verify and a video exporter are built on.
#pragma once

#include <allegro.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/snapshot.h"
#include "replay/format.h"

// A sound started by the pass just run.
struct PlayedSound {
    SAMPLE *spl;
    int vol, pan, pitch;
};

class ReplayPlayer {
public:
    // Reads and checks the file; false with a one-line message.
    bool open(const std::string &path, std::string &message);
    // A replay already read.
    void open(const Replay &r);
    const Replay &replay() const { return replay_; }

    // What first differs between the game and data files the replay was
    // made with and ours (the working folder's), "" when nothing does.
    std::string differs() const;

    // The match set up as it started (Replay_set_up), at pass 0. Needs the
    // game's data loaded and the map files in the working folder. False
    // with a one-line message.
    bool set_up(std::string &message);

    // Plays the next pass with the recorded controls and hotkeys, drawing
    // into the back buffer and starting its sounds as asked. False when
    // there is none left to play.
    bool step(bool draw, bool sound);
    bool done() const { return done_; }
    uint32_t pass() const { return pass_; }           // passes played so far
    uint32_t total() const { return replay_.passes; } // passes recorded
    // The frame of the pass just run (when drawn) and its palette.
    BITMAP *frame() const;
    const RGB *palette() const;
    // The sounds the pass just run started (kept with the sound on or off).
    const std::vector<PlayedSound> &sounds() const { return sounds_; }

    // Goes to a pass (past the last: the last) at once: back from the
    // nearest snapshot kept, forward from here or from a later snapshot,
    // playing the passes between without drawing or sound; the last of them
    // is drawn when draw is true.
    void seek(uint32_t pass, bool draw);
    // The passes between the snapshots kept (every 5 seconds, more apart
    // in a long match so that at most about 200 are kept).
    uint32_t snapshot_every() const { return every_; }

    // The first pass whose stored checksum the state did not match, -1
    // while all have; the passes checked so far.
    long first_difference() const { return first_difference_; }
    long last_agreed() const { return last_agreed_; }
    int checks_compared() const { return compared_; }
    // The match ended (a ship exploded) in the last pass played.
    bool over() const { return over_; }
    // Whether the replay played as it was recorded up to here: every
    // checksum agreed, and it ended where the recording says it did.
    bool agrees() const;

    // One frame of watching at a speed (passes a frame): a pause recorded
    // in a pass played is shown first, for its frames at this speed, with
    // the pause picture over the pass's frame, and the passes due after it
    // are played, the last one drawn. step() and seek() never show it: the
    // pause changed nothing of the match.
    void watch_frame(double speed, bool sound);
    bool pausing() const { return pause_left_ > 0; }
    // The frames of watch_frame that showed a recorded pause, from set_up.
    uint32_t pause_frames_shown() const { return pause_shown_; }

    // Overlays shown while watching, over what the match had: F1, F3, F4
    // or F5's flag (REPLAY_HELP ...) shown flipped; the state is untouched.
    void flip_view(uint8_t flag)
    {
        view_ ^= uint8_t(flag & (REPLAY_HELP | REPLAY_INFO_BOX | REPLAY_CLOCK | REPLAY_STATUS_LINE));
    }
    uint8_t view_flipped() const { return view_; }

private:
    void keep_snapshot();
    long pause_in(uint32_t pass) const;
    void compare();
    Replay replay_;
    uint32_t pass_ = 0;
    bool done_ = true, over_ = false;
    long first_difference_ = -1, last_agreed_ = -1;
    int compared_ = 0;
    uint32_t every_ = 500;
    uint8_t view_ = 0;
    double due_ = 0, pause_left_ = 0;
    uint32_t pause_shown_ = 0;
    size_t next_event_ = 0, next_check_ = 0;
    std::map<uint32_t, Snapshot> snapshots_;
    std::vector<PlayedSound> sounds_;
};
