#include "files/worker_threads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

namespace {

struct Tally {
    std::atomic<int32_t> runs[100];
};

void count(int32_t piece, void* context) { static_cast<Tally*>(context)->runs[piece].fetch_add(1); }

// Every piece runs exactly once, whatever the numbers of threads and pieces, and the
// count asked for is held to the range (1 on a build without threads).
TEST(WorkerThreads, EveryPieceRunsOnce) {
    for (const int32_t threads : {1, 2, 3, 8, 0, 20}) {
        useWorkerThreads(threads);
        const int32_t expected = BEZIER_THREADS ? std::clamp<int32_t>(threads, 1, kMaxWorkerThreads) : 1;
        EXPECT_EQ(workerThreadCount(), expected);
        for (const int32_t pieces : {0, 1, 2, 7, 100}) {
            for (int round = 0; round < 20; ++round) {
                Tally tally{};
                runPieces(pieces, count, &tally);
                for (int32_t p = 0; p < 100; ++p)
                    ASSERT_EQ(tally.runs[p].load(), p < pieces ? 1 : 0) << threads << " threads, " << pieces << " pieces";
            }
        }
    }
    useWorkerThreads(1);
    EXPECT_GE(defaultWorkerThreadCount(), 1);
    EXPECT_LE(defaultWorkerThreadCount(), kMaxWorkerThreads);
}

}  // namespace
