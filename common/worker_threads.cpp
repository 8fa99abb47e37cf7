#include "common/worker_threads.h"

#include <algorithm>

#if BEZIER_THREADS
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <new>
#include <thread>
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

// One job at a time. `generation` rises with every job; a worker whose number is below
// `helpers` takes part in it and counts itself out in `busy` when no piece is left.
struct Pool {
    std::mutex lock;
    std::condition_variable jobReady;
    std::condition_variable jobDone;
    uint64_t generation = 0;
    int32_t helpers = 0;
    int32_t busy = 0;
    PieceJob job = nullptr;
    void* context = nullptr;
    int32_t pieceCount = 0;
    std::atomic<int32_t> nextPiece{0};
    std::thread threads[kMaxWorkerThreads - 1];
    int32_t started = 0;
};

// Never destroyed: the threads may still wait on it while the process exits.
alignas(Pool) unsigned char poolStorage[sizeof(Pool)];
Pool& pool = *new (poolStorage) Pool;

void takePieces(PieceJob job, void* context, int32_t pieceCount) {
    for (;;) {
        const int32_t piece = pool.nextPiece.fetch_add(1, std::memory_order_relaxed);
        if (piece >= pieceCount) return;
        job(piece, context);
    }
}

[[noreturn]] void workerLoop(int32_t number) {
    uint64_t seen = 0;
    for (;;) {
        PieceJob job;
        void* context;
        int32_t pieceCount;
        {
            std::unique_lock<std::mutex> hold(pool.lock);
            pool.jobReady.wait(hold, [&] { return pool.generation != seen && number < pool.helpers; });
            seen = pool.generation;
            job = pool.job;
            context = pool.context;
            pieceCount = pool.pieceCount;
        }
        takePieces(job, context, pieceCount);
        std::lock_guard<std::mutex> hold(pool.lock);
        if (--pool.busy == 0) pool.jobDone.notify_one();
    }
}

}  // namespace

void useWorkerThreads(int32_t count) {
    activeThreads = std::clamp<int32_t>(count, 1, kMaxWorkerThreads);
    // The threads live as long as the process; they wait for jobs and hold nothing.
    while (pool.started < activeThreads - 1) {
        pool.threads[pool.started] = std::thread(workerLoop, pool.started);
        pool.threads[pool.started].detach();
        ++pool.started;
    }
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
    {
        std::lock_guard<std::mutex> hold(pool.lock);
        pool.job = job;
        pool.context = context;
        pool.pieceCount = pieceCount;
        pool.nextPiece.store(0, std::memory_order_relaxed);
        pool.helpers = helpers;
        pool.busy = helpers;
        ++pool.generation;
    }
    pool.jobReady.notify_all();
    takePieces(job, context, pieceCount);
    // Every helper counts itself out under the lock, after its last piece: what the
    // pieces wrote is then seen here.
    std::unique_lock<std::mutex> hold(pool.lock);
    pool.jobDone.wait(hold, [] { return pool.busy == 0; });
}

#endif
