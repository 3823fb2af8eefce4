/*
 * Refills a key's bucket from the time since its last call, then takes a token or works out the
 * wait.
 */
#include "RateLimiter.h"

#include <algorithm>
#include <cmath>

namespace kfb {

int RateLimiter::Take(const std::string& key) {
  if (_rate <= 0) return 0;
  const int64_t now = _clock.NowMs();
  std::lock_guard lock(_mutex);
  if (_buckets.size() > 100'000) {
    // Forget idle clients: a full bucket carries no information.
    for (auto it = _buckets.begin(); it != _buckets.end();)
      it = (it->second.tokens + (now - it->second.lastMs) * _rate / 1000.0 >= _burst) ? _buckets.erase(it) : std::next(it);
  }
  auto [it, fresh] = _buckets.try_emplace(key, Bucket{_burst, now});
  Bucket& b = it->second;
  if (!fresh) {
    b.tokens = std::min(_burst, b.tokens + static_cast<double>(std::max<int64_t>(0, now - b.lastMs)) * _rate / 1000.0);
    b.lastMs = now;
  }
  if (b.tokens >= 1) {
    b.tokens -= 1;
    return 0;
  }
  // Rounded up to whole seconds: at rate 0.5 with 0.25 tokens left, 0.75 / 0.5 = 1.5 gives 2.
  return std::max(1, static_cast<int>(std::ceil((1 - b.tokens) / _rate)));
}

}  // namespace kfb
