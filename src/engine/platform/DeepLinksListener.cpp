// The desktop's redirect listener: a small HTTP server on 127.0.0.1 on its own thread.
#include "engine/platform/DeepLinks.h"

#include "engine/core/Log.h"

#include <httplib.h>

#include <thread>

namespace eng {

namespace {
constexpr const char* kPage =
    "<!doctype html><html><head><meta charset=\"utf-8\"><title>Signed in</title></head>"
    "<body><p>You can close this window and return to the game.</p></body></html>";
}

struct DeepLinks::Listener {
  httplib::Server server;
  std::thread thread;
  // The thread uses the server, so it has to end before the members go; destroying a std::thread
  // that is still joinable would terminate the process.
  ~Listener() {
    server.stop();
    if (thread.joinable()) thread.join();
  }
};

DeepLinks::~DeepLinks() { StopLoopbackListener(); }

std::string DeepLinks::StartLoopbackListener(const std::string& path) {
  // Asking again for the same path keeps the port, so an address already given out stays good.
  if (_listener && path == _loopbackPath) return _loopbackUrl;
  StopLoopbackListener();
  auto listener = std::make_unique<Listener>();
  const std::string route = "/" + path;
  // Binding here, before the thread starts, makes the port known in time for the returned address.
  const int port = listener->server.bind_to_any_port("127.0.0.1");
  if (port <= 0) {
    Log::Warning("The loopback redirect listener could not start");
    return {};
  }
  listener->server.Get(route, [this, port](const httplib::Request& req, httplib::Response& res) {
    Post("http://127.0.0.1:" + std::to_string(port) + req.target);
    res.set_content(kPage, "text/html; charset=utf-8");
  });
  // Moving the unique_ptr leaves the Listener where it is, so this pointer holds until the
  // destructor has joined the thread.
  Listener* raw = listener.get();
  listener->thread = std::thread([raw] { raw->server.listen_after_bind(); });
  _listener = std::move(listener);
  _loopbackPath = path;
  _loopbackUrl = "http://127.0.0.1:" + std::to_string(port) + route;
  return _loopbackUrl;
}

void DeepLinks::StopLoopbackListener() {
  _listener.reset();
  _loopbackUrl.clear();
  _loopbackPath.clear();
}

}  // namespace eng
