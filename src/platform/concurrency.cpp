#include "platform/concurrency.h"

#include <QRunnable>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <algorithm>

namespace platform {

int JobsAtOnce() {
  static const int jobs = std::clamp(QThread::idealThreadCount(), 1, 8);
  return jobs;
}

void RunTogether(const std::vector<std::function<void()>>& jobs) {
  if (jobs.empty()) return;
  QSemaphore done;
  int started = 0;
  for (size_t i = 1; i < jobs.size(); ++i) {
    const std::function<void()>* job = &jobs[i];
    QThreadPool::globalInstance()->start([job, &done] {
      (*job)();
      done.release();
    });
    ++started;
  }
  jobs.front()();
  done.acquire(started);
}

}  // namespace platform
