// Asynchronous HTTP(S) requests for the main thread.
//
// Send() hands a request to worker threads and returns at once. The reply (or the failure)
// is queued, and its completion runs only inside Poll(), on the thread that calls Poll().
// The frame loop calls Poll() once per frame, in the "async completions" phase, so
// completions see the scene exactly as the rest of the frame does. Nothing else ever runs
// a completion; a client destroyed with replies pending drops them uncalled.
//
// Time-outs cover connecting and every read or write (no reply within the time-out fails the
// request with timedOut set). TLS goes through OpenSSL; server certificates are verified
// unless the options say otherwise.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace eng {

struct HttpRequest {
  std::string method = "GET";  // "GET" or "POST"
  std::string url;             // absolute: http(s)://host[:port]/path[?query]
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;            // POST only
  std::string contentType = "application/json";
  double timeoutSeconds = 10;
};

struct HttpResponse {
  int status = 0;              // HTTP status; 0 = no reply, see error
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string error;           // why there is no reply ("Connection", "Read", ...)
  bool timedOut = false;

  bool Ok() const { return status >= 200 && status < 300; }
  // First header of that name (any case), or "".
  std::string Header(const std::string& name) const;
};

// Replays: the answers a client gives, recorded where the game receives them and played back in
// their place, so that a replayed run needs no network. Requests are told apart by their order
// of sending (0, 1, ...), which a replayed run repeats; -1 stands for a deferred answer.
class HttpTap {
 public:
  virtual ~HttpTap() = default;
  // Playing back: the client sends nothing and answers only what Due() hands it.
  virtual bool PlayingBack() const = 0;
  // Recording: the completion of request `sent` (or of the next deferred answer) runs now.
  virtual void Delivered(int64_t sent, const HttpResponse& response) = 0;
  // Playing back: the next answer due in this frame, or false when none is.
  virtual bool Due(int64_t& sent, HttpResponse& response) = 0;
};

struct HttpClientOptions {
  int workers = 2;
  bool verifyCertificates = true;
  std::string caCertPath;      // extra trusted certificates (PEM), e.g. a local backend's
};

class HttpClient {
 public:
  using Completion = std::function<void(const HttpResponse&)>;

  explicit HttpClient(HttpClientOptions options = {});
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Queues the request; `done` runs later inside Poll(). Returns the request's id.
  uint64_t Send(HttpRequest request, Completion done);
  // Queues a completion with no request behind it (for answers known at once, which must
  // still arrive asynchronously).
  void Defer(std::function<void()> done);

  // Runs every completion that is ready, in the order the replies arrived. Returns how many
  // ran. A completion that throws is logged as an error and the others still run.
  int Poll();
  // Records or plays back what Poll delivers (not owned; null: neither). Set before any Send.
  void SetTap(HttpTap* tap);
  // Requests sent or deferred whose completion has not run yet.
  int Pending() const;
  // Blocks until a completion is ready or the time passes (tools and tests; the game polls).
  bool WaitForCompletion(double seconds) const;

 private:
  struct Impl;
  std::shared_ptr<Impl> _impl;
};

}  // namespace eng
