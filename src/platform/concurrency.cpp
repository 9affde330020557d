/*
 * Hands out numbered pieces of work through one atomic counter, from which the caller and the pool
 * threads draw until none is left. Both ShareOut forms end in ShareOutInOrder, where the caller
 * works too, reports the finished leading run between its own pieces, and then waits for those the
 * helpers still hold.
 */
#include "platform/concurrency.h"

#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace platform {
namespace {

// What the caller and the helpers share; a helper that comes late keeps it alive.
struct Shared {
  std::function<void(int, bool)> work;
  int pieces = 0;
  std::atomic<int> next{0};
  std::mutex lock;
  std::condition_variable pieceDone;
  std::unique_ptr<std::atomic<bool>[]> finished;

  explicit Shared(int count) : pieces(count), finished(new std::atomic<bool>[static_cast<size_t>(count)]) {
    for (int i = 0; i < count; ++i) finished[static_cast<size_t>(i)].store(false);
  }

  // One piece, when there is one left; whether there was.
  bool takeOne(bool here) {
    // The counter may run past pieces; such a draw does no work, so a helper that starts after the
    // end never calls work.
    const int piece = next.fetch_add(1);
    if (piece >= pieces) return false;
    work(piece, here);
    finished[static_cast<size_t>(piece)].store(true, std::memory_order_release);
    // Taking the lock after the store keeps the notification from falling between the waiter's
    // check and its sleep, which could leave the caller waiting forever on the last piece.
    const std::lock_guard<std::mutex> locked(lock);
    pieceDone.notify_all();
    return true;
  }

  // With pieces 0, 1 and 3 finished, leadingDone(0) gives 2; piece 3 counts once 2 is done.
  int leadingDone(int from) const {
    while (from < pieces && finished[static_cast<size_t>(from)].load(std::memory_order_acquire)) ++from;
    return from;
  }
};

}  // namespace

int JobsAtOnce() {
  static const int jobs = std::clamp(QThread::idealThreadCount(), 1, 8);
  return jobs;
}

void ShareOut(int pieces, const std::function<void(int piece, bool here)>& work) {
  ShareOut(pieces, JobsAtOnce(), work);
}

void ShareOut(int pieces, int threads, const std::function<void(int piece, bool here)>& work) {
  ShareOutInOrder(pieces, threads, work, [](int) {});
}

void ShareOutInOrder(int pieces, int threads, const std::function<void(int piece, bool here)>& work,
                     const std::function<void(int firstDone)>& progress) {
  if (pieces <= 0) return;
  if (pieces == 1 || threads <= 1) {
    for (int piece = 0; piece < pieces; ++piece) {
      work(piece, true);
      progress(piece + 1);
    }
    return;
  }
  auto shared = std::make_shared<Shared>(pieces);
  shared->work = work;
  // The caller is one of the threads: 10 pieces, 4 threads and 8 jobs at once give 3 helpers.
  const int helpers = std::min({pieces, threads, JobsAtOnce()}) - 1;
  for (int i = 0; i < helpers; ++i) QThreadPool::globalInstance()->start([shared] {
      while (shared->takeOne(false)) {
      }
    });
  int told = 0;
  const auto tell = [&] {
    const int now = shared->leadingDone(told);
    if (now == told) return;
    told = now;
    progress(told);
  };
  while (shared->takeOne(true)) tell();
  while (told < pieces) {
    {
      std::unique_lock<std::mutex> locked(shared->lock);
      shared->pieceDone.wait(locked, [&] { return shared->leadingDone(told) > told; });
    }
    tell();
  }
}

}  // namespace platform
