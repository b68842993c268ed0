// bands.cpp -- helpers that wait on their own semaphores, started at the first
// big job with every signal held back (the game's thread takes the signals).
#include "sys/bands.h"

#include <mutex>
#include <pthread.h>
#include <semaphore.h>
#include <signal.h>
#include <thread>

namespace {

constexpr int MAX_BANDS = 8;

std::mutex one_job;            // one caller at a time
int bands = 0;                 // 0: not started yet; 1: no helpers
sem_t go[MAX_BANDS], finished; // plain semaphores: nothing to tear down at exit
void (*job_now)(int, int);
int job_y0, job_y1;

void band(int i)
{
    const long rows = job_y1 - job_y0;
    job_now(job_y0 + static_cast<int>(rows * i / bands), job_y0 + static_cast<int>(rows * (i + 1) / bands));
}

void *helper(void *arg)
{
    const int i = static_cast<int>(reinterpret_cast<long>(arg));
    for (;;) {
        while (sem_wait(&go[i]) != 0) {
        }
        band(i);
        sem_post(&finished);
    }
    return nullptr;
}

void start_helpers()
{
    const unsigned cores = std::thread::hardware_concurrency();
    bands = cores < 2 ? 1 : cores > MAX_BANDS ? MAX_BANDS : static_cast<int>(cores);
    if (bands == 1 || sem_init(&finished, 0, 0) != 0) {
        bands = 1;
        return;
    }
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    int made = 1;
    for (; made < bands; made++) {
        pthread_t thread;
        if (sem_init(&go[made], 0, 0) != 0 ||
            pthread_create(&thread, nullptr, helper, reinterpret_cast<void *>(static_cast<long>(made))) != 0)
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
    if (static_cast<long>(y1 - y0) * width < SYS_BAND_MIN_PIXELS) {
        job(y0, y1);
        return;
    }
    std::lock_guard<std::mutex> lock(one_job);
    if (!bands)
        start_helpers();
    job_now = job;
    job_y0 = y0;
    job_y1 = y1;
    for (int i = 1; i < bands; i++)
        sem_post(&go[i]);
    band(0);
    for (int i = 1; i < bands; i++)
        while (sem_wait(&finished) != 0) {
        }
}
