// Helpers for the network tests: pumping completions the way the frame loop does, and a
// scripted loopback HTTP server for replies the real backend never sends.
#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "engine/net/HttpClient.h"

namespace eng::test {

// Polls as a frame loop would until `done` holds or the time runs out.
inline bool PumpUntil(HttpClient& http, const std::function<bool()>& done, double seconds = 10) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    http.WaitForCompletion(0.05);
    http.Poll();
  }
  return true;
}

// An httplib server on a random loopback port; routes are added before Start().
class ScriptedServer {
 public:
  httplib::Server server;
  int port = 0;

  void Start() {
    port = server.bind_to_any_port("127.0.0.1");
    _thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~ScriptedServer() {
    Release();
    server.stop();
    if (_thread.joinable()) _thread.join();
  }
  std::string Url(const std::string& path = "") const { return "http://127.0.0.1:" + std::to_string(port) + path; }

  // A handler that holds its reply until Release() (to provoke time-outs without sleeping).
  void Hold() {
    std::unique_lock lock(_mutex);
    _cv.wait(lock, [&] { return _released; });
  }
  void Release() {
    {
      std::lock_guard lock(_mutex);
      _released = true;
    }
    _cv.notify_all();
  }

 private:
  std::thread _thread;
  std::mutex _mutex;
  std::condition_variable _cv;
  bool _released = false;
};

}  // namespace eng::test
