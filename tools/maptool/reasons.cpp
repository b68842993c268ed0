// reasons.cpp -- the list of the map's faults and their printing.
#include "tools/maptool/reasons.h"

#include <algorithm>
#include <cstdio>
#include <vector>

// Faults and notes gather in one list in the order they are found, and are sorted only when
// printed. Notes are marked so that the count leaves them out.
std::string map_path;

namespace {

struct Fault {
    int line, column;
    std::string text;
    bool counts; // a fault; a note only tells
};

std::vector<Fault> faults;

} // namespace

void Reason(int line, int column, const std::string &text)
{
    faults.push_back({line, column, text, true});
}

void Note(int line, int column, const std::string &text)
{
    faults.push_back({line, column, "note: " + text, false});
}

int Reason_count()
{
    return static_cast<int>(
        std::count_if(faults.begin(), faults.end(), [](const Fault &f) { return f.counts; }));
}

void Print_reasons()
{
    // Stable, so entries at the same line and column keep the order in which they were reported.
    std::stable_sort(faults.begin(), faults.end(), [](const Fault &a, const Fault &b) {
        return a.line != b.line ? a.line < b.line : a.column < b.column;
    });
    for (const Fault &f : faults)
        printf("%s:%d:%d: %s\n", map_path.c_str(), f.line, f.column, f.text.c_str());
}

std::string Count(int n, const char *thing)
{
    // Only an n of 1 drops the s: 0 gives "0 lines". Suits only words whose plural adds an s.
    return std::to_string(n) + " " + thing + (n == 1 ? "" : "s");
}
