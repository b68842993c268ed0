// export_video.cpp -- a replay made into a video from the command line.
#include "shell/export_video.h"

#include <unistd.h>

#include <cstdio>
#include <cmath>
#include <cstdlib>

#include "replay/export.h"
#include "replay/player.h"
#include "replay/player_passes.h"
#include "replay/progress.h"
#include "shell/settings.h"
#include "sys/signals.h"

namespace {

// A relative name is the player's, from where the launcher was started.
std::string out_path()
{
    const char *from = getenv("VENNAROIKKA_START_DIR");
    // Joined only when the name is relative and the variable holds an absolute folder. An absolute
    // name, or a variable that is unset, empty or relative, leaves the name as given, relative to
    // the working folder.
    if (video_wanted[0] != '/' && from && *from == '/')
        return std::string(from) + "/" + video_wanted;
    return video_wanted;
}

// Rounds once, to whole hundredths, and splits that integer, so that a carry reaches the minutes:
// 59.996 becomes 6000 and reads 1:00.00, not 0:60.00. Minutes run on past 59.
std::string clock_text(double seconds)
{
    char s[32];
    const long hundredths = std::lround(seconds * 100);
    snprintf(s, sizeof s, "%ld:%02ld.%02ld", hundredths / 6000, hundredths / 100 % 60, hundredths % 100);
    return s;
}

} // namespace

int Export_video_main(ReplayPlayer &p, const std::string &path, bool loaded)
{
    if (!loaded) {
        fprintf(stderr, "vennaroikka: %s: the game's files cannot be loaded\n", path.c_str());
        return 1;
    }
    const std::string differs = p.differs();
    // --force passes over this check alone; a replay that cannot be set up below is still refused.
    if (!differs.empty() && !replay_force) {
        fprintf(stderr, "vennaroikka: %s: %s (--force exports it all the same)\n", path.c_str(),
                differs.c_str());
        return 1;
    }
    std::string message;
    if (!p.set_up(message)) {
        fprintf(stderr, "vennaroikka: %s: %s\n", path.c_str(), message.c_str());
        return 1;
    }
    // Ctrl-C from here on stops the export, and its file is removed.
    Sys_signals_install();
    const std::string out = out_path();
    PlayerPasses passes(p);
    ExportProgress progress(stderr, isatty(STDERR_FILENO));
    ExportFigures figures;
    if (!Export_video(passes, out, video_scale, &progress, figures, message)) {
        fprintf(stderr, "vennaroikka: %s: %s\n", out.c_str(), message.c_str());
        // A stop by signal exits as a shell reports it, 128 plus its number: Ctrl-C, signal 2,
        // gives 130.
        return Sys_quit_signal() ? 128 + Sys_quit_signal() : 1;
    }
    // Seconds of play, not of work: 30 s of play made in 10 s prints as x3.0. A measured time of
    // zero prints x0.0 instead of dividing by it.
    const double played = figures.passes / double(EXPORT_PASSES_A_SECOND);
    printf("%s: %u passes (%s) in %u frames, made in %.1f s (x%.1f real time), %.1f MB\n", out.c_str(),
           figures.passes, clock_text(played).c_str(), figures.frames, figures.seconds,
           figures.seconds > 0 ? played / figures.seconds : 0.0, double(figures.bytes) / 1e6);
    return 0;
}
