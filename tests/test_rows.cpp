// The rows of a big job shared among the helper threads: every row done
// once, whatever the job's size, and the caller back only when all are.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "sys/rows.h"

namespace {

struct Count {
    std::vector<std::atomic<int>> done;
    explicit Count(int n) : done(n) {}
};

void count_rows(int from, int to, void *data)
{
    auto &c = *static_cast<Count *>(data);
    for (int y = from; y < to; y++)
        c.done[y].fetch_add(1, std::memory_order_relaxed);
}

} // namespace

TEST(Rows, EveryRowOnceForJobsOfEverySize)
{
    struct Case {
        int y0, y1;
    } const cases[] = {{0, 600}, {0, 1}, {5, 6}, {3, 20}, {599, 600}, {10, 10}, {0, 1800}};
    for (int round = 0; round < 50; round++)
        for (const Case &c : cases) {
            Count count(1800);
            Sys_Rows(c.y0, c.y1, count_rows, &count);
            for (int y = 0; y < 1800; y++)
                ASSERT_EQ(count.done[y].load(), y >= c.y0 && y < c.y1 ? 1 : 0)
                    << "row " << y << " of [" << c.y0 << ", " << c.y1 << "), round " << round;
        }
}
