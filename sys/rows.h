// rows.h -- a big job over rows shared out among helper threads: the
// enlarging of a whole new screen into the window (7.7 MB at x2, 17 MB at
// x3) takes half the time on four cores that it takes on one.
#pragma once

// Calls job(from, to, data) over slices of rows [y0, y1), on the caller's
// thread and the helpers' at once, and returns when every slice is done.
// Slices never overlap; a job must not call Sys_Rows itself.
void Sys_Rows(int y0, int y1, void (*job)(int from, int to, void *data), void *data);
