// The match clock: 100 passes to the displayed second, wrapping after 59:59.99.
#include "tests/fixture.h"

#include "match/clock.h"

// Steps the clock with Timing and checks the three globals it shares with the game, which both
// tests set before counting.
TEST(Clock, ThousandPassesAreTenSeconds)
{
    minute = seconds = minisecond = 0;
    for (int i = 0; i < 1000; i++)
        Timing();
    EXPECT_EQ(minute, 0);
    EXPECT_EQ(seconds, 10);
    EXPECT_EQ(minisecond, 0);
}

TEST(Clock, WrapsAfterFiftyNineMinutes)
{
    // The last row carries twice: from 59:59.99 the first pass wraps to zero and the other 100
    // make one second.
    struct {
        int m, s, ms;
        int passes;
        int em, es, ems;
    } cases[] = {
        {0, 0, 99, 1, 0, 1, 0},   {0, 59, 99, 1, 1, 0, 0},    {59, 59, 98, 1, 59, 59, 99},
        {59, 59, 99, 1, 0, 0, 0}, {59, 59, 99, 101, 0, 1, 0},
    };
    for (const auto &c : cases) {
        minute = c.m;
        seconds = c.s;
        minisecond = c.ms;
        for (int i = 0; i < c.passes; i++)
            Timing();
        EXPECT_EQ(minute, c.em) << c.m << ":" << c.s << "." << c.ms;
        EXPECT_EQ(seconds, c.es);
        EXPECT_EQ(minisecond, c.ems);
    }
    // The globals outlive the test, so they go back to zero.
    minute = seconds = minisecond = 0;
}
