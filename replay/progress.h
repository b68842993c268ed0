// progress.h -- how far a long job is, on the terminal: a bar redrawn in
// place with the percent done and the time left, or, when the output is not
// a terminal, a plain line at each quarter.
#pragma once

#include <cstdio>
#include <string>

class ExportProgress {
public:
    // out: where it is written; terminal: whether out is a terminal.
    ExportProgress(FILE *out, bool terminal) : out_(out), terminal_(terminal) {}
    // done of total, seconds after the start.
    void show(double done, double total, double seconds);
    // Ends the bar's line.
    void finish();

    // The bar's text: "[#####-----]  50%  0:12 left".
    static std::string bar(double done, double total, double seconds);

private:
    FILE *out_;
    bool terminal_;
    double last_drawn_ = -1;
    int quarters_ = 0;
    bool drawn_ = false;
};
