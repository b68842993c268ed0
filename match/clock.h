// clock.h -- the on-screen clock: 100 passes to the displayed second.
#pragma once

extern int minute, seconds, minisecond;

void Timing(); // one pass; called by both frame loops
