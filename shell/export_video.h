// export_video.h -- --replay FILE --export-video OUT: the replay made into a
// video file without a window, with a progress bar on the terminal.
#pragma once

#include <string>

class ReplayPlayer;

// The replay opened in p (read from path) exported to video_wanted at
// video_scale; loaded: whether the game's files could be loaded headless.
// The status to exit with. A replay made with other data files is refused
// unless --force.
int Export_video_main(ReplayPlayer &p, const std::string &path, bool loaded);
