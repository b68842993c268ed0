// output.cpp -- the switches of a pass's frame, sounds and rumble.
#include "base/output.h"

#include "sys/sound.h"

MatchOutput match_output;
void (*match_sample_hook)(SAMPLE *, int, int, int) = nullptr;

void Match_sample(SAMPLE *spl, int vol, int pan, int pitch)
{
    if (match_sample_hook)
        match_sample_hook(spl, vol, pan, pitch);
    if (match_output.sound)
        Sys_PlaySample(spl, vol, pan, pitch);
}
