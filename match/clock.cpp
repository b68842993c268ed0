// clock.cpp -- the match clock; it counts the passes of every match since start.
#include "match/clock.h"

void Timing()
{
    minisecond++;
    if (minisecond > 99) {
        seconds++;
        minisecond = 0;
    }
    if (seconds > 59) {
        minute++;
        seconds = 0;
    }
    if (minute > 59)
        minute = 0;
}
