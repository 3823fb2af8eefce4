/*
 * Filters each message by level, counts it and hands it to the sink or, when none is set, to
 * standard error. The sink, threshold and counts are function-local statics, so they exist even
 * when another file logs during its own static initialisation. LogCapture swaps itself in as the
 * sink and restores the previous one when destroyed, so nested captures must end in reverse order.
 */
#include "engine/core/Log.h"

#include <array>
#include <cstdio>
#include <mutex>

namespace eng {
namespace {

Log::Sink& CurrentSink() {
  static Log::Sink sink;
  return sink;
}

LogLevel& MinimumLevel() {
  static LogLevel level = LogLevel::Info;
  return level;
}

std::array<int, 3>& Counts() {
  static std::array<int, 3> counts{};
  return counts;
}

const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "info";
}

}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
  if (level < MinimumLevel()) return;
  // The background writer logs its failures from its own thread.
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  // Lines dropped by level never get here, but lines taken by a sink do count. The sink runs under
  // the lock, so it must not log.
  ++Counts()[static_cast<size_t>(level)];
  if (auto& sink = CurrentSink()) {
    sink(level, message);
    return;
  }
  std::fprintf(stderr, "[%s] %.*s\n", Prefix(level), static_cast<int>(message.size()), message.data());
}

Log::Sink Log::SetSink(Sink sink) {
  Sink previous = std::move(CurrentSink());
  CurrentSink() = std::move(sink);
  return previous;
}

void Log::SetMinimumLevel(LogLevel level) { MinimumLevel() = level; }

int Log::Count(LogLevel level) { return Counts()[static_cast<size_t>(level)]; }

std::string Log::Redact(std::string_view secret) {
  // Seven characters give "...(7)", showing nothing of a short secret.
  const size_t shown = secret.size() < 8 ? 0 : 4;
  return std::string(secret.substr(0, shown)) + "...(" + std::to_string(secret.size()) + ")";
}

LogCapture::LogCapture() {
  _previous = Log::SetSink([this](LogLevel level, std::string_view text) {
    _lines.push_back({level, std::string(text)});
  });
}

LogCapture::~LogCapture() { Log::SetSink(std::move(_previous)); }

bool LogCapture::Contains(std::string_view text) const {
  for (const auto& line : _lines)
    if (line.text.find(text) != std::string::npos) return true;
  return false;
}

int LogCapture::CountAt(LogLevel level) const {
  int n = 0;
  for (const auto& line : _lines) n += line.level == level;
  return n;
}

}  // namespace eng
