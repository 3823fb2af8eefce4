// Plain-text logging to standard error: one line per message, prefixed with its level.
// There are three levels (info, warning, error). Tests capture or silence lines through
// a sink; nothing else is configurable. Never pass a secret here: use Redact() first.
#pragma once

#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Info, Warning, Error };

namespace Log {

void Write(LogLevel level, std::string_view message);

// Builds the line from any streamable parts: Log::Info("Enter room: ", room->Name()).
template <class... Parts> void Info(const Parts&... parts);
template <class... Parts> void Warning(const Parts&... parts);
template <class... Parts> void Error(const Parts&... parts);

// A sink receives every line instead of standard error; returns the previous sink.
// An empty function restores standard error.
using Sink = std::function<void(LogLevel, std::string_view)>;
Sink SetSink(Sink sink);

// Lines at or above this level are written; the rest are dropped (default Info).
void SetMinimumLevel(LogLevel level);

// Counts of lines written at each level since start-up (for "no errors logged" checks).
int Count(LogLevel level);

// Keeps the first four characters of a secret and masks the rest: "abcd…(32)".
std::string Redact(std::string_view secret);

template <class... Parts> std::string Join(const Parts&... parts) {
  std::ostringstream out;
  (out << ... << parts);
  return out.str();
}

template <class... Parts> void Info(const Parts&... parts) { Write(LogLevel::Info, Join(parts...)); }
template <class... Parts> void Warning(const Parts&... parts) { Write(LogLevel::Warning, Join(parts...)); }
template <class... Parts> void Error(const Parts&... parts) { Write(LogLevel::Error, Join(parts...)); }

}  // namespace Log

// Captures log lines for the lifetime of the object (tests use it to assert on messages
// and to keep expected errors off the console).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  struct Line {
    LogLevel level;
    std::string text;
  };
  const std::vector<Line>& Lines() const { return _lines; }
  bool Contains(std::string_view text) const;
  int CountAt(LogLevel level) const;
  void Clear() { _lines.clear(); }

 private:
  std::vector<Line> _lines;
  Log::Sink _previous;
};

}  // namespace eng
