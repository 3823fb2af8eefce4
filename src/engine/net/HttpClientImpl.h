// The inside of an HttpClient, shared by its queue (HttpClient.cpp) and its transport: worker
// threads on cpp-httplib on the desktop (HttpTransport.cpp), the browser's fetch in a page
// (HttpTransportWeb.cpp). A transport takes jobs and hands each reply to Finish(), from any
// thread; completions still run only inside Poll().
#pragma once

#include "engine/net/HttpClient.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>

namespace eng {

struct HttpClient::Impl {
  struct Job {
    HttpRequest request;
    Completion done;
    int64_t sent;
  };
  // A reply to request `sent`, or (sent -1) a deferred answer.
  struct Ready {
    int64_t sent = -1;
    HttpResponse response;
    Completion done;
    std::function<void()> deferred;
  };
  struct Transport;

  explicit Impl(HttpClientOptions options);
  ~Impl();

  HttpClientOptions options;
  mutable std::mutex mutex;
  mutable std::condition_variable readyChanged;
  std::deque<Ready> ready;
  int pending = 0;
  std::unique_ptr<Transport> transport;
  // Main thread only.
  HttpTap* tap = nullptr;
  int64_t sentCount = 0;
  std::map<int64_t, Completion> awaitingPlayback;

  // The transport's side: starts sending `job`; its reply reaches Finish() later.
  void Submit(Job job);
  // Stops the transport: requests in flight end without their completions.
  void StopTransport();
  void Finish(Ready item);
  int PollPlayback();
  static void Run(Ready& item);
};

}  // namespace eng
