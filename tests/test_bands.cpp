// A picture job cut into bands: every row done exactly once, job after job,
// small jobs on the caller alone, big ones shared among the cores.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <unistd.h>

#include "sys/bands.h"

namespace {

constexpr int ROWS = 3000;
std::atomic<int> done[ROWS];
std::mutex threads_lock;
std::set<std::thread::id> threads;
bool slow = false;

void count_rows(int from, int to)
{
    for (int r = from; r < to; r++)
        done[r]++;
    {
        std::lock_guard<std::mutex> lock(threads_lock);
        threads.insert(std::this_thread::get_id());
    }
    if (slow)
        usleep(100);
}

void clear()
{
    for (auto &d : done)
        d = 0;
    threads.clear();
}

TEST(Bands, EveryRowOnceJobAfterJob)
{
    struct Case {
        int y0, y1, width;
        bool caller_alone;
    } const cases[] = {
        {0, 0, 100000, true},                                   // nothing
        {7, 8, 1000000, true},                                  // one row, however wide
        {0, 200, 800, true},                                    // under the size worth sharing
        {0, 600, 2400, false},                                  // a whole x3 frame
        {100, 700, 800, false},                                 // a whole frame, from row 100
        {0, 3, 1000000, false},                                 // fewer rows than slices
        {0, ROWS, 1600, false},                                 // many rows
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "rows " << c.y0 << " to " << c.y1 << ", " << c.width << " wide");
        // Back to back, so that a helper late from one job meets the next.
        for (int job = 0; job < 300; job++) {
            clear();
            Sys_Bands(c.y0, c.y1, c.width, count_rows);
            for (int r = 0; r < ROWS; r++)
                ASSERT_EQ(done[r].load(), r >= c.y0 && r < c.y1 ? 1 : 0) << "row " << r << ", job " << job;
            if (c.caller_alone) {
                for (const std::thread::id &t : threads)
                    ASSERT_EQ(t, std::this_thread::get_id()) << "job " << job;
            }
        }
    }
}

TEST(Bands, BigJobsAreSharedWhereThereAreCores)
{
    if (Sys_Band_count() < 2)
        GTEST_SKIP() << "one core: no helpers";
    clear();
    slow = true; // slices long enough for the helpers to wake
    Sys_Bands(0, 600, 2400, count_rows);
    slow = false;
    EXPECT_GE(threads.size(), 2u);
    for (int r = 0; r < 600; r++)
        ASSERT_EQ(done[r].load(), 1) << "row " << r;
}

} // namespace
