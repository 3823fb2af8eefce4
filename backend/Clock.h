// The backend's only source of "now". Tests swap in ManualClock to cross weekly and daily
// resets, expire tickets and start new cash-out days without sleeping.
#pragma once

#include <atomic>
#include <cstdint>

namespace kfb {

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since 1970-01-01 00:00 UTC. Must be safe to call from any thread.
  virtual int64_t NowMs() const = 0;
};

class SystemClock final : public Clock {
 public:
  int64_t NowMs() const override;
};

// A clock that moves only when told to; thread-safe.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(int64_t startMs) : _now(startMs) {}
  int64_t NowMs() const override { return _now.load(); }
  void SetMs(int64_t ms) { _now.store(ms); }
  void AdvanceSeconds(int64_t seconds) { _now.fetch_add(seconds * 1000); }

 private:
  std::atomic<int64_t> _now;
};

}  // namespace kfb
