// The thread that makes stored files durable off the frame: each job replaces one file (its
// atomic write and fsyncs). A job waiting for a file is replaced by a newer one for the same
// file, so a burst of saves costs one replacement holding the newest bytes. Finish() waits for
// every job; quitting and every synchronous write of a stored file call it first, so no older
// bytes can land after newer ones. The writer lives for the whole process (the thread is never
// stopped: quitting calls Finish()); a forked child starts with an empty writer of its own.
#pragma once

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace eng {

class BackgroundWriter {
 public:
  using Job = std::function<bool()>;  // true when the file was written (a failure is logged)

  static BackgroundWriter& Instance();

  void Queue(const std::filesystem::path& file, Job job);
  // Returns once every job queued before the call has run.
  void Finish();
  // Files whose latest job failed, since the last call; the owner writes them again.
  std::vector<std::filesystem::path> TakeFailures();
  // No job waiting or running: every failure of what was queued is in TakeFailures().
  bool Idle();

 private:
  BackgroundWriter() = default;
  ~BackgroundWriter() = delete;
  void Run();
  void AfterFork();  // in the child; the parent's fork handler holds _mutex across the fork

  struct Waiting {
    std::filesystem::path file;
    Job job;
  };
  std::mutex _mutex;
  std::condition_variable _wake, _done;
  std::vector<Waiting> _queue;  // at most one per file, oldest first
  std::vector<std::filesystem::path> _failures;
  bool _busy = false;
  std::unique_ptr<std::thread> _thread;  // started by the first job
};

}  // namespace eng
