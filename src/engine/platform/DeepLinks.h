// Deep links: addresses that open or re-enter the app (an OAuth redirect, a shared link).
// On a phone the system delivers them; on the desktop they come from `--deep-link URL` at start
// (the launch address) and from a loopback redirect listener: a small HTTP server on 127.0.0.1
// with a random port, whose one path accepts a browser's redirect and hands the full address
// to the app. Addresses received on the listener's thread are queued and raised on the main
// thread, from Poll() (the online services call it in the frame's async phase).
//
// Addresses may carry one-time codes: they are never logged in full.
#pragma once

#include "engine/core/Event.h"

#include <deque>
#include <memory>
#include <mutex>
#include <string>

namespace eng {

class DeepLinks {
 public:
  static DeepLinks& Instance();

  // The address the app was started with ("" = none).
  const std::string& LaunchUrl() const { return _launchUrl; }
  void SetLaunchUrl(std::string url) { _launchUrl = std::move(url); }

  // Raised on the main thread for every address received while running.
  Event<const std::string&> OnDeepLinkActivated;

  // Queues an address from any thread.
  void Post(std::string url);
  // Raises OnDeepLinkActivated for every queued address, in arrival order. Returns how many.
  int Poll();

  // Starts (or keeps) the loopback listener and answers its redirect address
  // "http://127.0.0.1:<port>/<path>", or "" when it cannot listen. A second call with another
  // path restarts it.
  std::string StartLoopbackListener(const std::string& path);
  void StopLoopbackListener();
  const std::string& LoopbackUrl() const { return _loopbackUrl; }

  // Back to a fresh state: no launch address, queue emptied, listener stopped (tests).
  void Reset();

  ~DeepLinks();

 private:
  DeepLinks() = default;
  struct Listener;
  std::string _launchUrl;
  std::mutex _mutex;
  std::deque<std::string> _queue;
  std::unique_ptr<Listener> _listener;
  std::string _loopbackUrl, _loopbackPath;
};

}  // namespace eng
