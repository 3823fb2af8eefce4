/*
 * Runs a libmicrohttpd daemon and turns its callbacks into one handler call per request. Notify
 * tracks each connection as a Socket; for each request Access makes a Pending through Begin, feeds
 * it body chunks, then calls Answer, and Completed frees it. A watchdog thread shares the set of
 * Sockets with the library's threads and shuts down those past their deadline. Start launches the
 * daemon and then the watchdog; Stop ends them in the reverse order.
 */
#include "HttpServer.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netdb.h>
#include <strings.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_set>

#include "BodyDecoder.h"
#include "engine/core/Log.h"

namespace kfb {

namespace {

// Steady time, so a change of the wall clock cannot expire or extend a deadline. Only differences
// between two readings mean anything.
int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string AddressText(const sockaddr* sa) {
  // Starts as an empty string, which is what a null address or another address family returns. The
  // IPv6 length also has room for any IPv4 text.
  char text[INET6_ADDRSTRLEN] = "";
  if (sa && sa->sa_family == AF_INET)
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(sa)->sin_addr, text, sizeof text);
  else if (sa && sa->sa_family == AF_INET6)
    inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(sa)->sin6_addr, text, sizeof text);
  return text;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// application/x-www-form-urlencoded: '+' is a space, %XX a byte.
std::string FormDecode(std::string_view text) {
  // A '%' without two hex digits after it is kept as it stands, so decoding never fails. For
  // example "a+b%21" gives "a b!" (2 * 16 + 1 = 33, '!'), while "100%" stays "100%".
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
      out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

// Splits on '&' first and decodes afterwards, so an encoded %26 or %3D stays inside its name or
// value. "a=1&&b" gives a = "1" and b = "": the empty pair is skipped and a name without '=' gets
// an empty value. emplace keeps the first entry, so a query field wins over a form field of the
// same name.
void AddFormFields(std::string_view body, std::map<std::string, std::string>& params) {
  while (!body.empty()) {
    const size_t amp = body.find('&');
    const std::string_view pair = body.substr(0, amp);
    const size_t eq = pair.find('=');
    if (!pair.empty())
      params.emplace(FormDecode(pair.substr(0, eq)), eq == std::string_view::npos ? std::string() : FormDecode(pair.substr(eq + 1)));
    if (amp == std::string_view::npos) break;
    body.remove_prefix(amp + 1);
  }
}

}  // namespace

bool HttpRequest::CaseLess::operator()(const std::string& a, const std::string& b) const {
  // Names differing only in case are one key, so Header("content-type") finds "Content-Type", and
  // of repeated header lines the map keeps the first.
  return strcasecmp(a.c_str(), b.c_str()) < 0;
}

std::string HttpRequest::Header(const std::string& name) const {
  auto it = headers.find(name);
  // An absent header and an empty one look the same to the caller.
  return it == headers.end() ? std::string() : it->second;
}

std::string HttpRequest::Param(const std::string& name) const {
  auto it = params.find(name);
  return it == params.end() ? std::string() : it->second;
}

struct HttpServer::Impl {
  // One per socket: when its current request began, and whether it has been read whole.
  struct Socket {
    // Borrowed from the library, which closes it; -1 means unknown, and the watchdog then skips
    // this socket.
    int fd = -1;
    std::string remoteAddr;
    // Set when the connection opens and again when a request completes, so idle time before the
    // next request counts towards its deadline. Atomic, like the flag below, because library
    // threads write it while the watchdog reads.
    std::atomic<int64_t> waitingSinceMs{0};
    std::atomic<bool> receiving{true};
  };
  // One per request, from its headers to its answer.
  struct Pending {
    HttpRequest request;
    std::unique_ptr<BodyDecoder> body;
  };

  HttpLimits limits;
  Handler handler;
  MHD_Daemon* daemon = nullptr;

  // Guards the set and also the lifetime of the Sockets in it: one is erased under this lock
  // before it is deleted.
  std::mutex socketsMutex;
  std::unordered_set<Socket*> sockets;
  // Guards stopping. Watch holds it while taking socketsMutex, so code holding socketsMutex must
  // not take this one.
  std::mutex watchMutex;
  std::condition_variable watchWake;
  bool stopping = false;
  std::thread watchdog;

  static MHD_Result Access(void* cls, MHD_Connection* c, const char* url, const char* method, const char*,
                           const char* upload, size_t* uploadSize, void** requestContext);
  static void Completed(void* cls, MHD_Connection*, void** requestContext, MHD_RequestTerminationCode);
  static void Notify(void* cls, MHD_Connection* c, void** socketContext, MHD_ConnectionNotificationCode code);

  Pending* Begin(MHD_Connection* c, const char* url, const char* method);
  MHD_Result Answer(MHD_Connection* c, Pending& pending);
  void Watch();
};

// Returns an owning raw pointer: the library carries it in the request context until Completed
// deletes it. Until the release at the end, the unique_ptr frees it if something throws.
HttpServer::Impl::Pending* HttpServer::Impl::Begin(MHD_Connection* c, const char* url, const char* method) {
  auto pending = std::make_unique<Pending>();
  HttpRequest& req = pending->request;
  req.method = method;
  req.path = url;
  if (auto* info = MHD_get_connection_info(c, MHD_CONNECTION_INFO_SOCKET_CONTEXT); info && info->socket_context)
    req.remoteAddr = static_cast<Socket*>(info->socket_context)->remoteAddr;
  // The returned count covers every header line, repeats included, whereas the map merges repeats;
  // the cap is therefore checked against this count and not the map's size.
  const int headerCount = MHD_get_connection_values(
      c, MHD_HEADER_KIND,
      [](void* cls, MHD_ValueKind, const char* key, const char* value) {
        static_cast<HttpRequest*>(cls)->headers.emplace(key, value ? value : "");
        return MHD_YES;
      },
      &req);
  MHD_get_connection_values(
      c, MHD_GET_ARGUMENT_KIND,
      [](void* cls, MHD_ValueKind, const char* key, const char* value) {
        static_cast<HttpRequest*>(cls)->params.emplace(key, value ? value : "");
        return MHD_YES;
      },
      &req);
  pending->body = std::make_unique<BodyDecoder>(req.Header("Content-Encoding"), limits.maxBodyBytes);
  if (headerCount > limits.maxHeaderCount) {
    req.problem = HttpRequest::TooManyHeaders;
  } else if (pending->body->State() == BodyDecoder::UnknownEncoding) {
    req.problem = HttpRequest::UnknownEncoding;
  } else if (const std::string length = req.Header("Content-Length"); !length.empty()) {
    // The library has checked that it is a number; one too big for size_t is too big here.
    size_t bytes = 0;
    // On overflow from_chars leaves bytes at 0, which would pass the size test, so the error is
    // checked as well. With a 16384-byte limit, a length of 16384 passes and 16385 is refused
    // before any body is read. A body sent without a length is left to the decoder's own limit.
    const auto [end, error] = std::from_chars(length.data(), length.data() + length.size(), bytes);
    if (error != std::errc() || bytes > limits.maxBodyBytes) req.problem = HttpRequest::BodyTooLarge;
  }
  return pending.release();
}

MHD_Result HttpServer::Impl::Answer(MHD_Connection* c, Pending& pending) {
  HttpRequest& req = pending.request;
  if (req.problem == HttpRequest::None) {
    // The decoder's verdict is taken only after Finish, once every chunk has been fed.
    pending.body->Finish();
    switch (pending.body->State()) {
      case BodyDecoder::Ok: break;
      case BodyDecoder::TooLarge: req.problem = HttpRequest::BodyTooLarge; break;
      case BodyDecoder::Corrupt: req.problem = HttpRequest::BodyCorrupt; break;
      case BodyDecoder::UnknownEncoding: req.problem = HttpRequest::UnknownEncoding; break;
    }
  }
  if (req.problem == HttpRequest::None) {
    req.body = pending.body->Text();
    // A prefix test, so a value with parameters such as "; charset=UTF-8" still counts as a form.
    if (req.Header("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0) AddFormFields(req.body, req.params);
  }
  pending.body.reset();
  HttpResponse res;
  try {
    // Called even when problem is set, so the handler chooses the reply to a refused request; the
    // body is empty in that case.
    handler(req, res);
  } catch (const std::exception& e) {
    // Nothing may unwind into the library's C code.
    eng::Log::Error("Backend: ", req.method, " ", req.path, " failed: ", e.what());
    // Replaces the whole response, so headers or body text set before the throw are not sent.
    res = HttpResponse{500, "text/plain", "Internal server error", {}};
  }
  // The library may send after this function has returned and res is gone, hence the copy.
  MHD_Response* response = MHD_create_response_from_buffer(res.body.size(), res.body.data(), MHD_RESPMEM_MUST_COPY);
  if (!response) return MHD_NO;
  MHD_add_response_header(response, "Content-Type", res.contentType.c_str());
  for (const auto& [name, value] : res.headers) MHD_add_response_header(response, name.c_str(), value.c_str());
  const MHD_Result queued = MHD_queue_response(c, static_cast<unsigned>(res.status), response);
  // Drops only this function's reference; a queued response keeps its own until it is sent.
  MHD_destroy_response(response);
  return queued;
}

MHD_Result HttpServer::Impl::Access(void* cls, MHD_Connection* c, const char* url, const char* method, const char*,
                                    const char* upload, size_t* uploadSize, void** requestContext) try {
  auto& self = *static_cast<Impl*>(cls);
  auto* pending = static_cast<Pending*>(*requestContext);
  // The library calls several times per request: first with the headers only, then once or more
  // with body data, and last with a size of zero. A null context marks the first call, and no
  // answer is queued before the last.
  if (!pending) {
    pending = self.Begin(c, url, method);
    *requestContext = pending;
    return MHD_YES;
  }
  if (*uploadSize > 0) {
    // A request refused from its headers alone still has its body read, and dropped, so the
    // client is not cut off while it sends and sees the answer; the deadline bounds that read.
    if (pending->request.problem == HttpRequest::None) pending->body->Feed(std::string_view(upload, *uploadSize));
    *uploadSize = 0;
    return MHD_YES;
  }
  // The request is in, so the watchdog must leave this socket alone however long the handler
  // takes.
  if (auto* info = MHD_get_connection_info(c, MHD_CONNECTION_INFO_SOCKET_CONTEXT); info && info->socket_context)
    static_cast<Socket*>(info->socket_context)->receiving = false;
  return self.Answer(c, *pending);
} catch (const std::exception& e) {
  // Out of memory, in effect: drop the connection rather than unwind into the library.
  eng::Log::Error("Backend: request dropped: ", e.what());
  return MHD_NO;
}

void HttpServer::Impl::Completed(void*, MHD_Connection* c, void** requestContext, MHD_RequestTerminationCode) {
  // Also runs for requests that ended without an answer; the context may still be null then, which
  // delete accepts.
  delete static_cast<Pending*>(*requestContext);
  *requestContext = nullptr;
  if (auto* info = MHD_get_connection_info(c, MHD_CONNECTION_INFO_SOCKET_CONTEXT); info && info->socket_context) {
    auto* socket = static_cast<Socket*>(info->socket_context);
    // The time is renewed before receiving turns true. The other way round, after a 12-second
    // handler and with a 10-second deadline, the watchdog could see the old time and shut a
    // healthy connection.
    socket->waitingSinceMs = NowMs();
    socket->receiving = true;
  }
}

void HttpServer::Impl::Notify(void* cls, MHD_Connection* c, void** socketContext, MHD_ConnectionNotificationCode code) {
  auto& self = *static_cast<Impl*>(cls);
  if (code == MHD_CONNECTION_NOTIFY_STARTED) {
    auto socket = std::make_unique<Socket>();
    if (auto* info = MHD_get_connection_info(c, MHD_CONNECTION_INFO_CONNECTION_FD)) socket->fd = info->connect_fd;
    if (auto* info = MHD_get_connection_info(c, MHD_CONNECTION_INFO_CLIENT_ADDRESS)) socket->remoteAddr = AddressText(info->client_addr);
    socket->waitingSinceMs = NowMs();
    // The Socket is filled in before it enters the set, because the watchdog may read it as soon
    // as the lock is released.
    std::lock_guard lock(self.socketsMutex);
    self.sockets.insert(socket.get());
    *socketContext = socket.release();
    return;
  }
  // The library closes the descriptor only after this returns, so the watchdog, which holds
  // the same lock, never shuts a descriptor that has been reused.
  auto* socket = static_cast<Socket*>(*socketContext);
  {
    std::lock_guard lock(self.socketsMutex);
    self.sockets.erase(socket);
  }
  delete socket;
  *socketContext = nullptr;
}

// Closes connections whose request is not in by its deadline. Shutting the socket down makes
// the library see the connection end and clean it up on its own thread.
void HttpServer::Impl::Watch() {
  const int64_t deadlineMs = int64_t{limits.requestDeadlineSeconds} * 1000;
  // A tenth of the deadline, held between 10 and 500 ms: 10 s gives 1000, cut to 500, and 1 s
  // gives 100. A late connection is thus shut up to about one period after its deadline.
  const auto period = std::chrono::milliseconds(std::clamp<int64_t>(deadlineMs / 10, 10, 500));
  std::unique_lock wait(watchMutex);
  // wait_for releases watchMutex while asleep. It returns false on a timeout, which runs one
  // sweep, and true once stopping is set, which ends the thread.
  while (!watchWake.wait_for(wait, period, [this] { return stopping; })) {
    const int64_t now = NowMs();
    std::lock_guard lock(socketsMutex);
    for (Socket* socket : sockets)
      if (socket->receiving && now - socket->waitingSinceMs > deadlineMs && socket->fd >= 0) ::shutdown(socket->fd, SHUT_RDWR);
  }
}

HttpServer::HttpServer(HttpLimits limits, Handler handler) : _impl(std::make_unique<Impl>()) {
  _impl->limits = limits;
  _impl->handler = std::move(handler);
}

HttpServer::~HttpServer() { Stop(); }

int HttpServer::Start(const std::string& host, int port, const std::string& certPem, const std::string& keyPem) {
  auto& m = *_impl;
  // A second Start without a Stop is refused and leaves the running daemon untouched.
  if (m.daemon) return -1;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  if (getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0 || !found) {
    eng::Log::Error("Backend: cannot resolve ", host);
    return -1;
  }
  sockaddr_storage address{};
  // Copied because the result list is freed next; only its first address is used.
  std::memcpy(&address, found->ai_addr, found->ai_addrlen);
  freeaddrinfo(found);

  unsigned flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_USE_TURBO;
  if (address.ss_family == AF_INET6) flags |= MHD_USE_IPv6;
  const bool tls = !certPem.empty() && !keyPem.empty();
  if (tls) flags |= MHD_USE_TLS;
  // The library's connection timeout counts inactivity, so a client trickling bytes keeps renewing
  // it; the watchdog enforces the total. The floors of 1 keep a zero from reaching the library,
  // where a zero timeout means none. A per-address limit of 0 is let through and means no limit.
  std::vector<MHD_OptionItem> options = {
      {MHD_OPTION_SOCK_ADDR, 0, &address},
      {MHD_OPTION_THREAD_POOL_SIZE, std::max(1, m.limits.threads), nullptr},
      {MHD_OPTION_CONNECTION_LIMIT, std::max(1, m.limits.maxConnections), nullptr},
      {MHD_OPTION_PER_IP_CONNECTION_LIMIT, std::max(0, m.limits.maxConnectionsPerAddress), nullptr},
      {MHD_OPTION_CONNECTION_TIMEOUT, std::max(1, m.limits.requestDeadlineSeconds), nullptr},
      {MHD_OPTION_CONNECTION_MEMORY_LIMIT, static_cast<intptr_t>(m.limits.connectionBufferBytes), nullptr},
      {MHD_OPTION_LISTEN_BACKLOG_SIZE, 1024, nullptr},
      {MHD_OPTION_NOTIFY_COMPLETED, reinterpret_cast<intptr_t>(&Impl::Completed), &m},
      {MHD_OPTION_NOTIFY_CONNECTION, reinterpret_cast<intptr_t>(&Impl::Notify), &m},
  };
  if (tls) {
    options.push_back({MHD_OPTION_HTTPS_MEM_CERT, 0, const_cast<char*>(certPem.c_str())});
    options.push_back({MHD_OPTION_HTTPS_MEM_KEY, 0, const_cast<char*>(keyPem.c_str())});
  }
  // Ends the array, so the TLS entries have to be added before it.
  options.push_back({MHD_OPTION_END, 0, nullptr});
  m.daemon = MHD_start_daemon(flags, static_cast<uint16_t>(port), nullptr, nullptr, &Impl::Access, &m,
                              MHD_OPTION_ARRAY, options.data(), MHD_OPTION_END);
  if (!m.daemon) {
    eng::Log::Error("Backend: cannot listen on ", host, ":", port, tls ? " with TLS" : "");
    return -1;
  }
  // With port 0 the system picks a free port, and this asks which one was bound.
  const MHD_DaemonInfo* info = MHD_get_daemon_info(m.daemon, MHD_DAEMON_INFO_BIND_PORT);
  // Reset before the thread starts; after an earlier Stop it is still true and Watch would return
  // at once.
  m.stopping = false;
  m.watchdog = std::thread([&m] { m.Watch(); });
  return info ? info->port : port;
}

void HttpServer::Stop() {
  auto& m = *_impl;
  // Makes a repeated Stop harmless, including the one from the destructor.
  if (!m.daemon) return;
  {
    // Setting the flag under the lock keeps the wake-up from falling between Watch's check and its
    // sleep.
    std::lock_guard lock(m.watchMutex);
    m.stopping = true;
  }
  m.watchWake.notify_all();
  m.watchdog.join();
  // Closing the remaining connections runs Completed and Notify, which use Impl, so this must
  // finish before Impl is destroyed.
  MHD_stop_daemon(m.daemon);
  m.daemon = nullptr;
}

}  // namespace kfb
