#include "files/worker_threads.h"

#include <algorithm>

#if BEZIER_THREADS
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <new>
#include <thread>

#include <signal.h>
#endif

namespace {

int32_t activeThreads = 1;

}  // namespace

int32_t workerThreadCount() { return activeThreads; }

#if !BEZIER_THREADS

void useWorkerThreads(int32_t) { activeThreads = 1; }

int32_t defaultWorkerThreadCount() { return 1; }

void runPieces(int32_t pieceCount, PieceJob job, void* context) {
    for (int32_t piece = 0; piece < pieceCount; ++piece) job(piece, context);
}

#else

namespace {

// One job at a time. `ticket` holds the job's number (high half) and its next piece (low
// half): a thread takes a piece by raising it only while the number is its job's, so a
// thread that wakes late, after its job is done, can take nothing of the next one. The
// caller waits for the pieces, not for the threads: a thread the machine is slow to run
// costs the job its help, never a wait.
struct Pool {
    std::mutex lock;
    std::condition_variable jobReady;
    std::condition_variable jobDone;
    uint32_t job = 0;  // the current job's number
    int32_t helpers = 0;  // workers 0 .. helpers - 1 take part in it
    PieceJob run = nullptr;
    void* context = nullptr;
    int32_t pieceCount = 0;
    std::atomic<uint64_t> ticket{0};
    std::atomic<int32_t> piecesDone{0};
    std::thread threads[kMaxWorkerThreads - 1];
    int32_t started = 0;
};

// Never destroyed: the threads may still wait on it while the process exits.
alignas(Pool) unsigned char poolStorage[sizeof(Pool)];
Pool& pool = *new (poolStorage) Pool;

// Takes and runs pieces of job `number` until none is left; true when this thread ran
// the job's last piece to finish.
bool takePieces(uint32_t number, PieceJob run, void* context, int32_t pieceCount) {
    uint64_t ticket = pool.ticket.load(std::memory_order_acquire);
    bool last = false;
    for (;;) {
        if (static_cast<uint32_t>(ticket >> 32) != number) return last;
        const auto piece = static_cast<int32_t>(ticket & 0xFFFFFFFFu);
        if (piece >= pieceCount) return last;
        if (!pool.ticket.compare_exchange_weak(ticket, ticket + 1, std::memory_order_acq_rel)) continue;
        run(piece, context);
        last = pool.piecesDone.fetch_add(1, std::memory_order_acq_rel) + 1 == pieceCount;
        ticket = pool.ticket.load(std::memory_order_acquire);
    }
}

[[noreturn]] void workerLoop(int32_t number) {
    uint32_t seen = 0;
    for (;;) {
        uint32_t job;
        PieceJob run;
        void* context;
        int32_t pieceCount;
        {
            std::unique_lock<std::mutex> hold(pool.lock);
            pool.jobReady.wait(hold, [&] { return pool.job != seen && number < pool.helpers; });
            seen = job = pool.job;
            run = pool.run;
            context = pool.context;
            pieceCount = pool.pieceCount;
        }
        if (takePieces(job, run, context, pieceCount)) {
            std::lock_guard<std::mutex> hold(pool.lock);
            pool.jobDone.notify_one();
        }
    }
}

}  // namespace

void useWorkerThreads(int32_t count) {
    activeThreads = std::clamp<int32_t>(count, 1, kMaxWorkerThreads);
    if (pool.started >= activeThreads - 1) return;
    // The threads live as long as the process; they wait for jobs and hold nothing. They
    // start with every signal blocked (a new thread takes its creator's mask), so that a
    // signal meant for the process reaches the program's own thread, which blocks the
    // termination signals while it makes a temporary file (files/file_store.h).
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    while (pool.started < activeThreads - 1) {
        pool.threads[pool.started] = std::thread(workerLoop, pool.started);
        pool.threads[pool.started].detach();
        ++pool.started;
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

int32_t defaultWorkerThreadCount() {
    const auto available = static_cast<int32_t>(std::thread::hardware_concurrency());
    return std::clamp<int32_t>(available, 1, kMaxWorkerThreads);
}

void runPieces(int32_t pieceCount, PieceJob job, void* context) {
    const int32_t helpers = std::min(activeThreads, pieceCount) - 1;
    if (helpers <= 0) {
        for (int32_t piece = 0; piece < pieceCount; ++piece) job(piece, context);
        return;
    }
    uint32_t number;
    {
        std::lock_guard<std::mutex> hold(pool.lock);
        number = ++pool.job;
        pool.run = job;
        pool.context = context;
        pool.pieceCount = pieceCount;
        pool.helpers = helpers;
        pool.piecesDone.store(0, std::memory_order_relaxed);
        pool.ticket.store(static_cast<uint64_t>(number) << 32, std::memory_order_release);
    }
    pool.jobReady.notify_all();
    takePieces(number, job, context, pieceCount);
    // What the pieces wrote is seen here through piecesDone (acquire).
    if (pool.piecesDone.load(std::memory_order_acquire) == pieceCount) return;
    std::unique_lock<std::mutex> hold(pool.lock);
    pool.jobDone.wait(hold, [&] { return pool.piecesDone.load(std::memory_order_acquire) == pieceCount; });
}

#endif
