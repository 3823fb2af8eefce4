// Token buckets keyed by client address or player. Refills follow the server's clock, so
// tests can drain a bucket and move time instead of waiting.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

#include "Clock.h"

namespace kfb {

class RateLimiter {
 public:
  // rate = tokens per second (0 turns the limiter off), burst = bucket size.
  RateLimiter(const Clock& clock, double rate, double burst) : _clock(clock), _rate(rate), _burst(burst < 1 ? 1 : burst) {}

  // 0 when the request may go on, else whole seconds until a token is back.
  int Take(const std::string& key);

 private:
  struct Bucket {
    double tokens;
    int64_t lastMs;
  };
  const Clock& _clock;
  double _rate, _burst;
  std::mutex _mutex;
  std::unordered_map<std::string, Bucket> _buckets;
};

}  // namespace kfb
