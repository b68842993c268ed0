// bands.h -- a big picture job shared among the processor's cores: the rows
// are cut into bands, one for each core the game may use.
#pragma once

// Runs job(from, to) over rows [y0, y1) cut into bands, the caller taking
// one itself, and returns when every band is done. A job of fewer than
// SYS_BAND_MIN_PIXELS pixels (rows times width) runs whole on the caller:
// waking the others would cost it more than it saves. Any thread may call,
// one at a time; a job must not call it again.
void Sys_Bands(int y0, int y1, int width, void (*job)(int from, int to));
constexpr long SYS_BAND_MIN_PIXELS = 200000;

// The bands a job is cut into at most: the cores there are, up to twelve.
int Sys_Band_count();
