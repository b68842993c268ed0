// bands.h -- a big picture job shared among the processor's cores.
#pragma once

// Runs job(from, to) over rows [y0, y1), cut into slices of rows that the
// caller and the helper threads (one a core, twelve threads at most) take as
// they come; returns when every row is done, each exactly once. A job of one
// row, or of fewer than SYS_BAND_MIN_PIXELS pixels (rows times width), runs
// whole on the caller: waking the helpers would cost it more than it saves.
// Any thread may call; calls wait for each other. A job must not call it.
void Sys_Bands(int y0, int y1, int width, void (*job)(int from, int to));
constexpr long SYS_BAND_MIN_PIXELS = 200000;

// The threads a job is shared among at most, the caller's own counted.
int Sys_Band_count();
