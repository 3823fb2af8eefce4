/*
 * Sleeps the calling thread until Now() reaches t, or returns at once if t has passed.
 */
#include "engine/core/Time.h"

#include <chrono>
#include <thread>

namespace eng {

void WallClock::WaitUntil(double t) {
  const double wait = t - Now();
  if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
}

}  // namespace eng
