/*
 * Carries addresses from any thread to the main thread through a mutex-guarded queue that Poll
 * empties.
 */
#include "engine/platform/DeepLinks.h"

namespace eng {

DeepLinks& DeepLinks::Instance() {
  static DeepLinks links;
  return links;
}

void DeepLinks::Post(std::string url) {
  std::lock_guard lock(_mutex);
  _queue.push_back(std::move(url));
}

int DeepLinks::Poll() {
  {
    std::lock_guard lock(_mutex);
    if (_queue.empty()) return 0;  // most frames: no queue to build
  }
  std::deque<std::string> ready;
  {
    std::lock_guard lock(_mutex);
    ready.swap(_queue);
  }
  // Runs without the lock, so a handler may call Post; that address waits for the next Poll.
  for (const std::string& url : ready) OnDeepLinkActivated.Invoke(url);
  return static_cast<int>(ready.size());
}

void DeepLinks::Reset() {
  // Comes before the lock: joining a listener thread that waits in Post for this mutex would
  // deadlock.
  StopLoopbackListener();
  _launchUrl.clear();
  std::lock_guard lock(_mutex);
  _queue.clear();
  OnDeepLinkActivated.Clear();
}

}  // namespace eng
