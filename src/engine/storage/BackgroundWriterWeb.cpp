#include "engine/storage/BackgroundWriter.h"

#include <utility>

namespace eng {

// A page has one thread: each job runs as it is queued, so the stored file is current at once
// and nothing is left to wait for.
BackgroundWriter& BackgroundWriter::Instance() {
  static BackgroundWriter* writer = new BackgroundWriter();
  return *writer;
}

void BackgroundWriter::Queue(const std::filesystem::path& file, Job job) {
  const bool written = job();
  std::erase(_failures, file);
  if (!written) _failures.push_back(file);
}

void BackgroundWriter::Finish() {}

bool BackgroundWriter::Idle() { return true; }

std::vector<std::filesystem::path> BackgroundWriter::TakeFailures() { return std::exchange(_failures, {}); }

}  // namespace eng
