#pragma once
// A fixed set of worker threads that share one job at a time: the job is split into
// numbered pieces, every thread (the caller's included) takes the next piece not yet
// taken until none is left, and the call returns when all are done. What a piece
// computes must not depend on which thread runs it or when, so that the results are the
// same for any number of threads.
//
// The threads are started by useWorkerThreads, at start-up (or by a test that asks for
// more than before); a job allocates nothing. They take no signals: those go to the
// program's own thread, as without them. A build without threads (BEZIER_THREADS 0:
// the Windows program, the web page) runs every piece on the caller's thread, in order.

#include <cstdint>

#ifndef BEZIER_THREADS
#define BEZIER_THREADS 0
#endif

constexpr int32_t kMaxWorkerThreads = 8;

// The threads a job is shared by from now on, the caller's included: `count` held to
// 1 .. kMaxWorkerThreads (1 without threads). Starts the threads that are still missing.
void useWorkerThreads(int32_t count);

// The number useWorkerThreads set (1 at first).
int32_t workerThreadCount();

// The default: the processors available, at most kMaxWorkerThreads (1 without threads).
int32_t defaultWorkerThreadCount();

using PieceJob = void (*)(int32_t piece, void* context);

// Runs job(piece, context) for every piece 0 .. pieceCount - 1 across the threads and
// returns when every piece is done. Pieces start in increasing order, but run at once.
// Not reentrant: a piece may not run a job itself.
void runPieces(int32_t pieceCount, PieceJob job, void* context);
