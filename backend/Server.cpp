#include "Server.h"

#include <httplib.h>

#include <sys/socket.h>

#include <atomic>
#include <regex>
#include <thread>

#include "Accounts.h"
#include "CloudScript.h"
#include "PaymentService.h"
#include "RateLimiter.h"
#include "Statistics.h"
#include "TimeFormat.h"
#include "engine/core/Log.h"

namespace kfb {

using fields::json;

namespace {

const char* Reason(int http) {
  switch (http) {
    case 200: return "OK";
    case 400: return "BadRequest";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "NotFound";
    case 429: return "TooManyRequests";
    case 503: return "ServiceUnavailable";
    default: return "InternalServerError";
  }
}

bool HeaderIsTrue(const httplib::Request& req, const char* name) {
  std::string v = req.get_header_value(name);
  for (char& c : v) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return v == "true";
}

std::map<std::string, std::string> ParamsOf(const httplib::Request& req) {
  std::map<std::string, std::string> out;
  for (const auto& [k, v] : req.params) out.emplace(k, v);
  return out;
}

}  // namespace

struct Server::Impl {
  ServerOptions options;
  std::shared_ptr<const Clock> clock;
  std::unique_ptr<Database> db;
  std::unique_ptr<PaymentService> payment;
  std::unique_ptr<Context> ctx;
  std::unique_ptr<Statistics> stats;
  std::unique_ptr<Accounts> accounts;
  std::unique_ptr<CloudScript> scripts;
  std::unique_ptr<RateLimiter> clientLimiter, playerLimiter;
  std::unique_ptr<httplib::Server> http;
  std::thread thread;
  std::string host;
  int port = -1;
  bool tls = false;

  explicit Impl(ServerOptions o) : options(std::move(o)) {
    clock = options.clock ? options.clock : std::make_shared<SystemClock>();
  }

  bool Open();
  void Routes();
  void HandleClient(const std::string& method, const httplib::Request& req, httplib::Response& res);
  json Dispatch(const std::string& method, const httplib::Request& req, const json& body);
  static void WriteError(const ApiError& e, bool asSuccess, httplib::Response& res);
};

bool Server::Impl::Open() {
  try {
    db = std::make_unique<Database>(options.dbPath, options.threads + 2, options.fullSync);
  } catch (const DbError& e) {
    eng::Log::Error("Backend: cannot open database ", options.dbPath, ": ", e.what());
    return false;
  }
  payment = std::make_unique<PaymentService>(options.payment, *clock);
  ctx = std::make_unique<Context>(Context{options, *db, *clock, *payment});
  stats = std::make_unique<Statistics>(*ctx);
  accounts = std::make_unique<Accounts>(*ctx, *stats);
  scripts = std::make_unique<CloudScript>(*ctx, *stats);
  clientLimiter = std::make_unique<RateLimiter>(*clock, options.limits.clientRequestsPerSecond, options.limits.clientBurst);
  playerLimiter = std::make_unique<RateLimiter>(*clock, options.limits.playerRequestsPerSecond, options.limits.playerBurst);
  auto conn = db->Acquire();
  stats->Seed(*conn);
  return true;
}

void Server::Impl::WriteError(const ApiError& e, bool asSuccess, httplib::Response& res) {
  json body = {{"code", e.http}, {"status", Reason(e.http)}, {"error", e.name}, {"errorCode", e.code}, {"errorMessage", e.what()}};
  if (!e.details.empty()) body["errorDetails"] = e.details;
  if (e.retryAfterSeconds > 0) {
    body["retryAfterSeconds"] = e.retryAfterSeconds;
    res.set_header("Retry-After", std::to_string(e.retryAfterSeconds));
  }
  res.status = asSuccess ? 200 : e.http;
  res.set_content(body.dump(), "application/json");
}

json Server::Impl::Dispatch(const std::string& method, const httplib::Request& req, const json& body) {
  auto conn = db->Acquire();
  if (method == "LoginWithCustomID") return accounts->Login(*conn, body);
  const std::string ticket = req.get_header_value("X-Authorization");
  if (ticket.empty()) throw ApiError::NotAuthenticated("This API method requires the X-Authorization header");
  const int64_t player = accounts->Authenticate(*conn, ticket);
  // Appended, not "p" + ...: GCC 12 at -O2 warns falsely (-Wrestrict) on that form.
  std::string key = "p";
  key += std::to_string(player);
  if (const int wait = playerLimiter->Take(key); wait > 0) throw ApiError::RateLimited(wait);
  if (method == "GetAccountInfo") return accounts->GetAccountInfo(*conn, player, body);
  if (method == "UpdateUserTitleDisplayName") return accounts->UpdateDisplayName(*conn, player, body);
  if (method == "UpdatePlayerStatistics") return stats->Update(*conn, player, body);
  if (method == "GetLeaderboard") return stats->GetLeaderboard(*conn, body);
  if (method == "GetLeaderboardAroundPlayer") return stats->GetLeaderboardAroundPlayer(*conn, player, body);
  return scripts->Execute(*conn, player, body);
}

void Server::Impl::HandleClient(const std::string& method, const httplib::Request& req, httplib::Response& res) {
  const bool asSuccess = HeaderIsTrue(req, "X-ReportErrorAsSuccess");
  try {
    if (const int wait = clientLimiter->Take(req.remote_addr); wait > 0) throw ApiError::RateLimited(wait);
    if (req.body.size() > options.limits.maxBodyBytes)
      throw ApiError::InvalidParams("Body", "The request body is larger than " + std::to_string(options.limits.maxBodyBytes) + " bytes");
    const json body = fields::ParseBody(req.body);
    json data = Dispatch(method, req, body);
    res.status = 200;
    res.set_content(json({{"code", 200}, {"status", "OK"}, {"data", std::move(data)}}).dump(), "application/json");
  } catch (const ApiError& e) {
    WriteError(e, asSuccess, res);
  } catch (const DbError& e) {
    eng::Log::Error("Backend: ", method, " failed in storage: ", e.what());
    WriteError(ApiError::ServiceUnavailable(), asSuccess, res);
  } catch (const std::exception& e) {
    eng::Log::Error("Backend: ", method, " failed: ", e.what());
    WriteError(ApiError(500, "InternalServerError", 1110, "Internal server error"), asSuccess, res);
  }
}

void Server::Impl::Routes() {
  auto& s = *http;
  for (const char* method : {"LoginWithCustomID", "GetAccountInfo", "UpdateUserTitleDisplayName", "UpdatePlayerStatistics",
                             "GetLeaderboard", "GetLeaderboardAroundPlayer", "ExecuteCloudScript"}) {
    const std::string name = method;
    s.Post("/Client/" + name, [this, name](const httplib::Request& req, httplib::Response& res) { HandleClient(name, req, res); });
  }

  s.Get("/wallet/api/user/user-exists", [this](const httplib::Request& req, httplib::Response& res) {
    if (clientLimiter->Take(req.remote_addr) > 0) {
      res.status = 429;
      res.set_content(json({{"message", "Too many requests"}, {"data", {{"isUserExists", false}}}, {"status", 429}}).dump(), "application/json");
      return;
    }
    static const std::regex kAddress("0x[0-9a-fA-F]{40}");
    const std::string address = req.get_param_value("address");
    const bool exists = std::regex_match(address, kAddress);
    res.set_content(json({{"message", exists ? "User exists" : "User not found"}, {"data", {{"isUserExists", exists}}}, {"status", 200}}).dump(),
                    "application/json");
  });

  s.Get("/worldtime/api/ip", [this](const httplib::Request& req, httplib::Response& res) {
    const int64_t now = clock->NowMs();
    const int offset = options.worldTimeOffsetMinutes;
    const std::string zone = timefmt::IsoWithOffset(0, offset).substr(23);
    res.set_content(json({{"datetime", timefmt::IsoWithOffset(now, offset)}, {"utc_datetime", timefmt::IsoUtc(now)},
                          {"unixtime", now / 1000}, {"utc_offset", zone}, {"client_ip", req.remote_addr}}).dump(),
                    "application/json");
  });

  // The payment pages take no ticket, so only the per-address limiter guards them.
  auto send = [this](const httplib::Request& req, auto&& reply, httplib::Response& res) {
    if (const int wait = clientLimiter->Take(req.remote_addr); wait > 0) {
      res.status = 429;
      res.set_header("Retry-After", std::to_string(wait));
      res.set_content(json({{"error", "rate_limited"}, {"error_description", "Too many requests"}}).dump(), "application/json");
      return;
    }
    const PaymentService::Reply r = reply();
    res.status = r.status;
    if (!r.location.empty()) res.set_header("Location", r.location);
    if (!r.cookie.empty()) res.set_header("Set-Cookie", r.cookie);
    res.set_header("Cache-Control", "no-store");
    res.set_content(r.body, r.contentType.c_str());
  };
  s.Get("/payment/v0/oauth2/authorize", [this, send](const httplib::Request& req, httplib::Response& res) {
    send(req, [&] { return payment->Authorize(ParamsOf(req)); }, res);
  });
  s.Post("/payment/v0/oauth2/authorize", [this, send](const httplib::Request& req, httplib::Response& res) {
    send(req, [&] { return payment->Decide(ParamsOf(req), req.get_header_value("Cookie")); }, res);
  });
  s.Post("/payment/v0/oauth2/token", [this, send](const httplib::Request& req, httplib::Response& res) {
    send(req, [&] {
      auto form = ParamsOf(req);
      if (req.get_header_value("Content-Type").rfind("application/json", 0) == 0) {
        const json body = json::parse(req.body, nullptr, false);
        if (body.is_object())
          for (const auto& [k, v] : body.items())
            if (v.is_string()) form[k] = v.get<std::string>();
      }
      return payment->Token(form);
    }, res);
  });
  s.Get("/payment/v0/user", [this, send](const httplib::Request& req, httplib::Response& res) {
    send(req, [&] { return payment->User(req.get_header_value("Authorization")); }, res);
  });
  s.Get("/health", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });

  // Bodies over the size limit are refused before any handler runs; answer them, and unknown
  // paths, with the protocol's error envelope.
  s.set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request& req, httplib::Response& res) {
    if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
    const bool asSuccess = HeaderIsTrue(req, "X-ReportErrorAsSuccess");
    if (res.status == 413) {
      WriteError(ApiError::InvalidParams("Body", "The request body is too large"), asSuccess, res);
    } else if (res.status == 404) {
      WriteError(ApiError(404, "NotFound", 1000, "No such API method"), asSuccess, res);
    } else {
      WriteError(ApiError(res.status, Reason(res.status), 1000, "Bad request"), asSuccess, res);
    }
    return httplib::Server::HandlerResponse::Handled;
  }));
}

Server::Server(ServerOptions options) : _impl(std::make_unique<Impl>(std::move(options))) {}

Server::~Server() { Stop(); }

int Server::Start(const std::string& host, int port) {
  if (_impl->http) return _impl->port;
  auto& m = *_impl;
  if (!m.Open()) return -1;
  m.tls = !m.options.certPath.empty() && !m.options.keyPath.empty();
  if (m.tls) {
    m.http = std::make_unique<httplib::SSLServer>(m.options.certPath.c_str(), m.options.keyPath.c_str());
    if (!m.http->is_valid()) {
      eng::Log::Error("Backend: cannot use certificate ", m.options.certPath, " with key ", m.options.keyPath);
      m.http.reset();
      return -1;
    }
  } else {
    m.http = std::make_unique<httplib::Server>();
  }
  const int threads = std::max(1, m.options.threads);
  m.http->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
  m.http->set_payload_max_length(m.options.limits.maxBodyBytes);
  m.http->set_keep_alive_max_count(10'000);
  m.http->set_keep_alive_timeout(2);
  m.http->set_read_timeout(5);
  m.http->set_write_timeout(5);
  m.http->set_tcp_nodelay(true);
  // The library listens with a backlog of 5, which drops connections when many clients
  // connect at once; remember the socket and listen again with a real backlog after binding.
  auto listenSocket = std::make_shared<std::atomic<int>>(-1);
  m.http->set_socket_options([listenSocket](socket_t sock) {
    httplib::default_socket_options(sock);
    listenSocket->store(sock);
  });
  m.Routes();
  const int bound = port == 0 ? m.http->bind_to_any_port(host) : (m.http->bind_to_port(host, port) ? port : -1);
  if (bound <= 0) {
    eng::Log::Error("Backend: cannot listen on ", host, ":", port);
    m.http.reset();
    return -1;
  }
  if (listenSocket->load() >= 0) ::listen(listenSocket->load(), 1024);
  m.host = host;
  m.port = bound;
  auto ended = std::make_shared<std::atomic<bool>>(false);
  m.thread = std::thread([&m, ended] {
    m.http->listen_after_bind();
    ended->store(true);
  });
  // stop() is ignored until the accept loop runs, so do not return before it does.
  while (!m.http->is_running() && !ended->load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  eng::Log::Info("Backend listening on ", m.tls ? "https://" : "http://", host, ":", bound);
  return bound;
}

void Server::Stop() {
  auto& m = *_impl;
  if (!m.http) return;
  m.http->stop();
  if (m.thread.joinable()) m.thread.join();
  m.http.reset();
  m.port = -1;
  m.scripts.reset();
  m.accounts.reset();
  m.stats.reset();
  m.ctx.reset();
  m.payment.reset();
  m.db.reset();
}

bool Server::Running() const { return _impl->http != nullptr; }
int Server::Port() const { return _impl->port; }

std::string Server::BaseUrl() const {
  std::string url = _impl->tls ? "https://" : "http://";
  const bool v6 = _impl->host.find(':') != std::string::npos;
  if (v6) url += '[';
  url += _impl->host;
  if (v6) url += ']';
  url += ':';
  url += std::to_string(_impl->port);
  return url;
}

std::string Server::WalletUserExistsUrl() const { return BaseUrl() + "/wallet/api/user/user-exists?address="; }
std::string Server::WorldTimeUrl() const { return BaseUrl() + "/worldtime/api/ip"; }
std::string Server::PaymentBaseUrl() const { return BaseUrl() + "/payment/"; }
const ServerOptions& Server::Options() const { return _impl->options; }

}  // namespace kfb
