// bands.cpp -- helpers that wait on their own semaphores, started at the first
// big job with every signal held back (the game's thread takes the signals).
// A helper takes a while to wake (a tenth of a millisecond and more), so the
// rows go in small slices to whoever is free: the caller starts at once, the
// helpers join as they wake, and nobody waits for a helper that woke too late
// to find a slice left.
#include "sys/bands.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <pthread.h>
#include <semaphore.h>
#include <signal.h>
#include <thread>

namespace {

constexpr int MAX_BANDS = 12;
constexpr int SLICES_PER_BAND = 6;

struct Job {
    void (*run)(int from, int to);
    int y0, rows;
    std::atomic<int> done; // slices finished
};

std::mutex one_job; // one caller at a time
int bands = 0;      // 0: not started yet; 1: no helpers
// Plain semaphores: nothing to tear down at exit, with helpers asleep on them.
sem_t wake[MAX_BANDS], job_finished;
// Two jobs in turn: a helper late from one job may still be reading the
// other's slot when the next begins, never this one's.
Job jobs[2];
// The ticket a slice is taken with: the job's number (16 bits), its slices
// (16 bits) and the next slice (32 bits), in one word, so that a late helper
// never takes a slice of one job by the count of another.
std::atomic<uint64_t> ticket{0};
unsigned job_number = 0;

// Slices of whatever job is under way, until none is left.
void take_slices()
{
    for (;;) {
        const uint64_t t = ticket.fetch_add(1, std::memory_order_acq_rel);
        const int slice = static_cast<int>(t & 0xffffffffu);
        const int slices = static_cast<int>((t >> 32) & 0xffffu);
        if (slice >= slices)
            return;
        Job &job = jobs[(t >> 48) & 1];
        job.run(job.y0 + static_cast<int>(static_cast<long>(job.rows) * slice / slices),
                job.y0 + static_cast<int>(static_cast<long>(job.rows) * (slice + 1) / slices));
        if (job.done.fetch_add(1, std::memory_order_acq_rel) + 1 == slices)
            sem_post(&job_finished);
    }
}

void *helper(void *arg)
{
    sem_t *mine = static_cast<sem_t *>(arg);
    for (;;) {
        while (sem_wait(mine) != 0) {
        }
        take_slices();
    }
    return nullptr;
}

void start_helpers()
{
    const unsigned cores = std::thread::hardware_concurrency();
    bands = cores < 2 ? 1 : cores > MAX_BANDS ? MAX_BANDS : static_cast<int>(cores);
    if (bands == 1 || sem_init(&job_finished, 0, 0) != 0) {
        bands = 1;
        return;
    }
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    int made = 1;
    for (; made < bands; made++) {
        pthread_t thread;
        if (sem_init(&wake[made], 0, 0) != 0 || pthread_create(&thread, nullptr, helper, &wake[made]) != 0)
            break;
        pthread_detach(thread);
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    bands = made;
}

} // namespace

int Sys_Band_count()
{
    std::lock_guard<std::mutex> lock(one_job);
    if (!bands)
        start_helpers();
    return bands;
}

void Sys_Bands(int y0, int y1, int width, void (*job)(int from, int to))
{
    if (y1 <= y0)
        return;
    if (y1 - y0 < 2 || static_cast<long>(y1 - y0) * width < SYS_BAND_MIN_PIXELS) {
        job(y0, y1);
        return;
    }
    std::lock_guard<std::mutex> lock(one_job);
    if (!bands)
        start_helpers();
    if (bands == 1) {
        job(y0, y1);
        return;
    }
    const int rows = y1 - y0;
    const int slices = bands * SLICES_PER_BAND < rows ? bands * SLICES_PER_BAND : rows;
    job_number = (job_number + 1) & 0xffffu;
    Job &next = jobs[job_number & 1];
    next.run = job;
    next.y0 = y0;
    next.rows = rows;
    next.done.store(0, std::memory_order_relaxed);
    ticket.store(static_cast<uint64_t>(job_number) << 48 | static_cast<uint64_t>(slices) << 32,
                 std::memory_order_release);
    for (int i = 1; i < bands; i++) {
        int waiting = 0;
        if (sem_getvalue(&wake[i], &waiting) == 0 && waiting == 0)
            sem_post(&wake[i]);
    }
    take_slices();
    while (sem_wait(&job_finished) != 0) {
    }
}
