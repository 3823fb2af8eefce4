/*
 * Runs queued file-writing jobs one at a time on a single thread, started by the first job.
 * Queue() adds a job or swaps it for the one waiting for the same file, and Run() takes the front
 * job and runs it without the lock. Finish() and Idle() look at the queue together with _busy,
 * since a running job has already left the queue.
 */
#include "engine/storage/BackgroundWriter.h"

#include <pthread.h>

#include <algorithm>
#include <new>
#include <utility>

namespace eng {

BackgroundWriter& BackgroundWriter::Instance() {
  static BackgroundWriter* writer = [] {
    auto* w = new BackgroundWriter();
    ::pthread_atfork([] { Instance()._mutex.lock(); }, [] { Instance()._mutex.unlock(); },
                     [] { Instance().AfterFork(); });
    return w;
  }();
  return *writer;
}

void BackgroundWriter::AfterFork() {
  // Only the forking thread lives on in the child: the writer's thread, its job and the
  // parent's waiters are gone, and the queue holds the parent's files. Start afresh.
  (void)_thread.release();
  _queue.clear();
  _failures.clear();
  _busy = false;
  // Built anew without destroying the old ones, whose state may still count waiters that do not
  // exist in the child.
  new (&_wake) std::condition_variable();
  new (&_done) std::condition_variable();
  _mutex.unlock();
}

void BackgroundWriter::Queue(const std::filesystem::path& file, Job job) {
  {
    std::lock_guard lock(_mutex);
    if (!_thread) _thread = std::make_unique<std::thread>([this] { Run(); });
    // A job that is already running is not found here, so a newer one for its file waits and runs
    // after it.
    auto it = std::find_if(_queue.begin(), _queue.end(), [&](const Waiting& w) { return w.file == file; });
    if (it != _queue.end())
      it->job = std::move(job);
    else
      _queue.push_back({file, std::move(job)});
  }
  _wake.notify_one();
}

void BackgroundWriter::Finish() {
  std::unique_lock lock(_mutex);
  _done.wait(lock, [&] { return _queue.empty() && !_busy; });
}

bool BackgroundWriter::Idle() {
  std::lock_guard lock(_mutex);
  return _queue.empty() && !_busy;
}

std::vector<std::filesystem::path> BackgroundWriter::TakeFailures() {
  std::lock_guard lock(_mutex);
  return std::exchange(_failures, {});
}

void BackgroundWriter::Run() {
  std::unique_lock lock(_mutex);
  for (;;) {
    _wake.wait(lock, [&] { return !_queue.empty(); });
    Waiting next = std::move(_queue.front());
    _queue.erase(_queue.begin());
    _busy = true;
    lock.unlock();
    const bool written = next.job();
    lock.lock();
    _busy = false;
    // An earlier failure of the file goes first, so a success clears it and a repeated failure is
    // listed once.
    std::erase(_failures, next.file);
    if (!written) _failures.push_back(next.file);
    _done.notify_all();
  }
}

}  // namespace eng
