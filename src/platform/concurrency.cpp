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
  std::condition_variable finished;
  int done = 0;

  void takePieces(bool here) {
    int piece = 0;
    int mine = 0;
    while ((piece = next.fetch_add(1)) < pieces) {
      work(piece, here);
      ++mine;
    }
    if (mine == 0) return;
    const std::lock_guard<std::mutex> locked(lock);
    done += mine;
    if (done == pieces) finished.notify_all();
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
  if (pieces <= 0) return;
  if (pieces == 1 || threads <= 1) {
    for (int piece = 0; piece < pieces; ++piece) work(piece, true);
    return;
  }
  auto shared = std::make_shared<Shared>();
  shared->work = work;
  shared->pieces = pieces;
  const int helpers = std::min({pieces, threads, JobsAtOnce()}) - 1;
  for (int i = 0; i < helpers; ++i) QThreadPool::globalInstance()->start([shared] { shared->takePieces(false); });
  shared->takePieces(true);
  std::unique_lock<std::mutex> locked(shared->lock);
  shared->finished.wait(locked, [&] { return shared->done == shared->pieces; });
}

}  // namespace platform
