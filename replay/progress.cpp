// progress.cpp -- the progress bar of a long job.
#include "replay/progress.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int WIDTH = 30;              // characters of the bar
constexpr double REDRAW_SECONDS = 0.1; // a terminal redrawn at most this often

// Assumes the rest goes at the average rate so far: 25 of 100 done in 10 seconds leaves 10 * 75 /
// 25, shown as "0:30".
std::string time_left(double done, double total, double seconds)
{
    if (done <= 0 || seconds <= 0)
        return "--:--";
    const long left = std::lround(std::max(0.0, seconds * (total - done) / done));
    char s[32];
    snprintf(s, sizeof s, "%ld:%02ld", left / 60, left % 60);
    return s;
}

// A job with nothing to do counts as finished. The clamp also keeps the count of dashes in bar()
// from going below zero.
double share(double done, double total)
{
    return total > 0 ? std::clamp(done / total, 0.0, 1.0) : 1.0;
}

} // namespace

std::string ExportProgress::bar(double done, double total, double seconds)
{
    const double part = share(done, total);
    const int filled = int(part * WIDTH);
    char percent[16];
    snprintf(percent, sizeof percent, "%3d%%", int(part * 100));
    return "[" + std::string(size_t(filled), '#') + std::string(size_t(WIDTH - filled), '-') + "] " +
           percent + "  " + time_left(done, total, seconds) + " left";
}

void ExportProgress::show(double done, double total, double seconds)
{
    const double part = share(done, total);
    if (terminal_) {
        // The first bar and the finished one are drawn whatever the time, so the end is not lost
        // to the redraw limit.
        if (drawn_ && part < 1 && seconds - last_drawn_ < REDRAW_SECONDS)
            return;
        last_drawn_ = seconds;
        drawn_ = true;
        fprintf(out_, "\r%s ", bar(done, total, seconds).c_str());
        fflush(out_);
        return;
    }
    // A log or a pipe: a line at each quarter reached.
    const int quarters = int(part * 4);
    // A jump over several quarters prints only the last one reached: from 10% to 80% gives one
    // line, 75%.
    if (quarters <= quarters_)
        return;
    quarters_ = quarters;
    fprintf(out_, "%d%% done, %s left\n", quarters * 25, time_left(done, total, seconds).c_str());
    fflush(out_);
}

void ExportProgress::finish()
{
    // Clearing drawn_ below keeps a second call from adding another line end.
    if (terminal_ && drawn_)
        fprintf(out_, "\n");
    fflush(out_);
    drawn_ = false;
}
