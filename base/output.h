// output.h -- what a match pass gives out beside its state: the frame, the
// sounds and the pads' rumble. Switched off, a pass only computes (a re-run
// that seeks, a rollback) and leaves the state as it would with them on.
#pragma once

#include <allegro.h>

struct MatchOutput {
    bool drawing = true; // the back buffer and the frame shown
    bool sound = true;   // the samples played and the pads' rumble
};
extern MatchOutput match_output;

// Sys_PlaySample when the sound is on.
void Match_sample(SAMPLE *spl, int vol, int pan, int pitch);
// Called by Match_sample when set, with the sound on or off: the sounds a
// pass starts, for a replay's player that mixes them itself.
extern void (*match_sample_hook)(SAMPLE *spl, int vol, int pan, int pitch);
