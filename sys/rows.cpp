// rows.cpp -- the helper threads of Sys_Rows. They start at the first job,
// with every signal held back (the game's thread takes the signals), one for
// each core the game may run on beyond its own and the X server's, at most
// three; with two cores or one the caller does it all (a helper there only
// takes the X server's core: measured slower, 2.4 against 2.0 ms at x3). A helper takes a while to wake, so the rows go in
// small slices to whoever is free: nobody waits for a helper that woke too
// late to find a slice left.
#include "sys/rows.h"

#include <pthread.h>
#include <sched.h>
#include <signal.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

const int MAX_HELPERS = 3;
const int SLICES = 24;

// Never destroyed: the helpers sleep on them to the end.
std::mutex &lock = *new std::mutex;
std::condition_variable &work = *new std::condition_variable, &finished = *new std::condition_variable;
bool started = false;
int helpers = 0;
// The job under way: its rows, the next slice and the slices still running.
void (*job_run)(int, int, void *) = nullptr;
void *job_data = nullptr;
int job_y0 = 0, job_y1 = 0, next_slice = SLICES, unfinished = 0;
unsigned job_number = 0;

// Takes slices of the job under way until none is left; called with lock held.
void take_slices(std::unique_lock<std::mutex> &hold)
{
    while (next_slice < SLICES) {
        const int s = next_slice++;
        const int rows = job_y1 - job_y0;
        const int from = job_y0 + rows * s / SLICES, to = job_y0 + rows * (s + 1) / SLICES;
        hold.unlock();
        if (from < to)
            job_run(from, to, job_data);
        hold.lock();
        if (--unfinished == 0)
            finished.notify_all();
    }
}

void helper()
{
    std::unique_lock<std::mutex> hold(lock);
    unsigned seen = 0;
    for (;;) {
        work.wait(hold, [&] { return job_number != seen; });
        seen = job_number;
        take_slices(hold);
    }
}

void start_helpers()
{
    started = true;
    cpu_set_t cores;
    const int count = sched_getaffinity(0, sizeof cores, &cores) == 0 ? CPU_COUNT(&cores) : 1;
    const int wanted = count - 2 < MAX_HELPERS ? count - 2 : MAX_HELPERS;
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    for (int i = 0; i < wanted; i++) {
        try {
            std::thread(helper).detach();
            helpers++;
        } catch (...) {
            break;
        }
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

} // namespace

void Sys_Rows(int y0, int y1, void (*job)(int from, int to, void *data), void *data)
{
    std::unique_lock<std::mutex> hold(lock);
    if (!started)
        start_helpers();
    if (helpers == 0 || y1 - y0 < 2) {
        hold.unlock();
        job(y0, y1, data);
        return;
    }
    job_run = job;
    job_data = data;
    job_y0 = y0;
    job_y1 = y1;
    next_slice = 0;
    unfinished = SLICES;
    job_number++;
    work.notify_all();
    take_slices(hold);
    finished.wait(hold, [] { return unfinished == 0; });
    job_run = nullptr;
}
