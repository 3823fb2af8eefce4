// The backend's HTTP/1.1 front end over libmicrohttpd: a few event-driven threads carry every
// connection, so a slow or idle client costs a socket, not a worker. It hands each complete
// request (headers, query and form fields, the body already inflated) to one handler.
//
// What it refuses before the handler runs, or marks for the handler to answer:
//   - connections over the total or the per-address cap: closed at once;
//   - a request (its headers and body) not received within the deadline: the connection is
//     closed. The deadline also bounds the wait for the next request on a kept-alive
//     connection;
//   - a request line and headers over the connection buffer: 431 by the library;
//   - more header lines than the cap, a body over the limit (on the wire or inflated), a
//     corrupt compressed body, an unknown Content-Encoding: HttpRequest::problem.
//
// The handler runs on one of the library's threads and may block; the other threads go on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kfb {

struct HttpLimits {
  int threads = 16;                 // event threads; each runs handlers one at a time
  size_t maxBodyBytes = 16 * 1024;  // on the wire and inflated
  int maxConnections = 4000;        // all addresses together
  int maxConnectionsPerAddress = 128;
  int requestDeadlineSeconds = 10;  // whole request, headers and body
  int maxHeaderCount = 100;
  size_t connectionBufferBytes = 32 * 1024;  // request line and headers must fit
};

struct HttpRequest {
  enum Problem { None, TooManyHeaders, BodyTooLarge, BodyCorrupt, UnknownEncoding };

  struct CaseLess {
    bool operator()(const std::string& a, const std::string& b) const;
  };

  std::string method, path, remoteAddr, body;
  std::map<std::string, std::string, CaseLess> headers;
  std::map<std::string, std::string> params;  // query fields, then url-encoded form fields
  Problem problem = None;

  std::string Header(const std::string& name) const;
  std::string Param(const std::string& name) const;
};

struct HttpResponse {
  int status = 200;
  std::string contentType = "application/json";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
};

class HttpServer {
 public:
  using Handler = std::function<void(const HttpRequest&, HttpResponse&)>;

  HttpServer(HttpLimits limits, Handler handler);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // TLS when certPem and keyPem are given. Returns the bound port, or -1 (logged).
  int Start(const std::string& host, int port, const std::string& certPem = {}, const std::string& keyPem = {});
  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

}  // namespace kfb
