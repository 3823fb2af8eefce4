/*
 * Builds the backend's services over one storage, maps (method, path) pairs to handlers and turns
 * their results or exceptions into HTTP replies. Start opens the storage, creates the services,
 * fills the routes and then begins listening; Stop goes the other way. A request passes through
 * Handle to its route. Client API calls go on through HandleClient and Dispatch, which check
 * limits and the ticket, while payment calls go through a shared wrapper in Routes. The worker
 * threads read the services and routes without a lock, so these must not change while the server
 * listens.
 */
#include "Server.h"

#include <fstream>
#include <regex>
#include <sstream>

#include "Accounts.h"
#include "CloudScript.h"
#include "HttpServer.h"
#include "PageFiles.h"
#include "PaymentService.h"
#include "RateLimiter.h"
#include "ReplayChecks.h"
#include "Statistics.h"
#include "TimeFormat.h"
#include "engine/core/Log.h"

namespace kfb {

using fields::json;

namespace {

// Gives the "status" text of an error body. A code missing from this list reads as
// InternalServerError, so a new one needs its own case.
const char* Reason(int http) {
  switch (http) {
    case 200: return "OK";
    case 400: return "BadRequest";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "NotFound";
    case 405: return "MethodNotAllowed";
    case 415: return "UnsupportedMediaType";
    case 431: return "RequestHeaderFieldsTooLarge";
    case 429: return "TooManyRequests";
    case 503: return "ServiceUnavailable";
    default: return "InternalServerError";
  }
}

bool HeaderIsTrue(const HttpRequest& req, const char* name) {
  std::string v = req.Header(name);
  // The cast matters: std::tolower is undefined for negative values, which a plain char above 127
  // can be.
  for (char& c : v) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return v == "true";
}

// What the front end refused in a request, as the protocol's error; null when nothing was.
std::optional<ApiError> Refusal(const HttpRequest& req) {
  switch (req.problem) {
    case HttpRequest::None: return std::nullopt;
    case HttpRequest::TooManyHeaders: return ApiError(431, "RequestHeaderFieldsTooLarge", 1000, "Too many header lines");
    case HttpRequest::BodyTooLarge: return ApiError::InvalidParams("Body", "The request body is too large");
    case HttpRequest::BodyCorrupt:
      return ApiError::InvalidParams("Body", "The request body is not valid " + req.Header("Content-Encoding") + " data");
    case HttpRequest::UnknownEncoding:
      return ApiError(415, "UnsupportedMediaType", 1000, "Unsupported Content-Encoding: " + req.Header("Content-Encoding"));
  }
  // Reached only if problem holds a value outside the cases above; the request is then treated as
  // accepted.
  return std::nullopt;
}

// An unreadable file yields an empty string, which Start takes as failure.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

// Member order matters: later members hold references to earlier ones (the limiters to the clock,
// the replay checks to the context and statistics), and destruction runs from the last to the
// first.
struct Server::Impl {
  ServerOptions options;
  std::shared_ptr<const Clock> clock;
  std::unique_ptr<Storage> db;
  std::unique_ptr<PaymentService> payment;
  std::unique_ptr<Context> ctx;
  std::unique_ptr<Statistics> stats;
  std::unique_ptr<ReplayChecks> checks;
  std::unique_ptr<Accounts> accounts;
  std::unique_ptr<CloudScript> scripts;
  std::unique_ptr<RateLimiter> clientLimiter, playerLimiter;
  using Route = std::function<void(const HttpRequest&, HttpResponse&)>;
  std::map<std::pair<std::string, std::string>, Route> routes;  // (method, path)
  std::unique_ptr<HttpServer> http;
  std::string host;
  int port = -1;
  bool tls = false;

  explicit Impl(ServerOptions o) : options(std::move(o)) {
    // A clock handed in through the options replaces the system's, so limits and replay deadlines
    // can be tested by moving time.
    clock = options.clock ? options.clock : std::make_shared<SystemClock>();
  }

  bool Open();
  void Routes();
  void Handle(const HttpRequest& req, HttpResponse& res);
  void HandleClient(const std::string& method, const HttpRequest& req, HttpResponse& res);
  json Dispatch(const std::string& method, const HttpRequest& req, const json& body);
  static void WriteError(const ApiError& e, bool asSuccess, HttpResponse& res);
};

bool Server::Impl::Open() {
  try {
    // A call with a ticket keeps a leased connection until it is answered, so the pool size
    // follows the thread count: 8 threads ask for 10.
    db = OpenStorage(options.dbPath, options.threads + 2, options.fullSync);
  } catch (const DbError& e) {
    eng::Log::Error("Backend: cannot open database ", StorageName(options.dbPath), ": ", e.what());
    return false;
  }
  payment = std::make_unique<PaymentService>(options.payment, *clock, *db);
  ctx = std::make_unique<Context>(Context{options, *db, *clock, *payment});
  stats = std::make_unique<Statistics>(*ctx);
  checks = std::make_unique<ReplayChecks>(*ctx, *stats);
  // The two need each other: the checks take the statistics at construction, and the statistics
  // get their pointer back here, before any request can post a score.
  stats->SetReplayChecks(checks.get());
  // As write jobs: nodes that start together on one database may race to make these.
  try {
    accounts = std::make_unique<Accounts>(*ctx, *stats, db->Write([](SqlConnection& c) { return Accounts::TicketKey(c); }));
    db->Write([this](SqlConnection& c) {
      stats->Seed(c);
      // Write passes on what its job returns, as with the ticket key above; this job has nothing
      // to report, so it returns a dummy value.
      return 0;
    });
  } catch (const DbError& e) {
    eng::Log::Error("Backend: cannot set up the database ", StorageName(options.dbPath), ": ", e.what());
    return false;
  }
  scripts = std::make_unique<CloudScript>(*ctx, *stats);
  clientLimiter = std::make_unique<RateLimiter>(*clock, options.limits.clientRequestsPerSecond, options.limits.clientBurst);
  playerLimiter = std::make_unique<RateLimiter>(*clock, options.limits.playerRequestsPerSecond, options.limits.playerBurst);
  return true;
}

// Writes the protocol's error body. asSuccess changes the HTTP status alone: a rate-limited call
// then arrives as 200 with "code" 429 in the body, so clients must read the body.
void Server::Impl::WriteError(const ApiError& e, bool asSuccess, HttpResponse& res) {
  json body = {{"code", e.http}, {"status", Reason(e.http)}, {"error", e.name}, {"errorCode", e.code}, {"errorMessage", e.what()}};
  if (!e.details.empty()) body["errorDetails"] = e.details;
  // The wait goes out twice, in the body and as the standard header, and is left out when zero.
  if (e.retryAfterSeconds > 0) {
    body["retryAfterSeconds"] = e.retryAfterSeconds;
    res.headers.emplace_back("Retry-After", std::to_string(e.retryAfterSeconds));
  }
  res.status = asSuccess ? 200 : e.http;
  res.contentType = "application/json";
  res.body = body.dump();
}

// Reads run on a pooled connection; writes go to the database's writer, which commits them
// in groups.
json Server::Impl::Dispatch(const std::string& method, const HttpRequest& req, const json& body) {
  // Login comes before the ticket check because it is the call made without a ticket.
  if (method == "LoginWithCustomID") return accounts->Login(body);
  const std::string ticket = req.Header("X-Authorization");
  if (ticket.empty()) throw ApiError::NotAuthenticated("This API method requires the X-Authorization header");
  // This connection serves the ticket check and the reads, and stays leased until the function
  // returns. The write jobs below get their own as `writer`.
  auto conn = db->Acquire();
  const int64_t player = accounts->Authenticate(*conn, ticket);
  // Appended, not "p" + ...: GCC 12 at -O2 warns falsely (-Wrestrict) on that form.
  std::string key = "p";
  key += std::to_string(player);
  // Taken after authentication, so a request with a bad ticket does not use up a player's tokens.
  // It comes on top of the per-address limit in HandleClient.
  if (const int wait = playerLimiter->Take(key); wait > 0) throw ApiError::RateLimited(wait);
  if (method == "GetAccountInfo") return accounts->GetAccountInfo(*conn, player, body);
  if (method == "GetLeaderboard") return stats->GetLeaderboard(*conn, body);
  if (method == "GetLeaderboardAroundPlayer") return stats->GetLeaderboardAroundPlayer(*conn, player, body);
  // Storage may run a write job again from the start after a conflict, so these jobs must give the
  // same result when repeated; they read body and player without changing them.
  if (method == "UpdateUserTitleDisplayName")
    return db->Write([&](SqlConnection& writer) { return accounts->UpdateDisplayName(writer, player, body); });
  if (method == "UpdatePlayerStatistics")
    return db->Write([&](SqlConnection& writer) { return stats->Update(writer, player, body); });
  // ExecuteCloudScript is what remains. A method added to the list in Routes but not above would
  // end up here and run as a cloud script.
  return db->Write([&](SqlConnection& writer) { return scripts->Execute(writer, player, body); });
}

void Server::Impl::Handle(const HttpRequest& req, HttpResponse& res) {
  const bool asSuccess = HeaderIsTrue(req, "X-ReportErrorAsSuccess");
  // Comes first, because the body or headers of a refused request may be incomplete and no handler
  // should see them.
  if (auto refusal = Refusal(req)) return WriteError(*refusal, asSuccess, res);
  if (auto route = routes.find({req.method, req.path}); route != routes.end()) return route->second(req, res);
  // The exact pair was not found, so a match on the path alone means the wrong method: GET on
  // /Client/GetLeaderboard gets 405, not 404.
  for (const auto& [key, _] : routes)
    if (key.second == req.path) return WriteError(ApiError(405, "MethodNotAllowed", 1000, "Method not allowed"), asSuccess, res);
  // Page files come after the routes, so a file cannot hide an API path.
  if (req.method == "GET" && ServePageFile(options.webRoot, req.path, res)) return;
  WriteError(ApiError(404, "NotFound", 1000, "No such API method"), asSuccess, res);
}

void Server::Impl::HandleClient(const std::string& method, const HttpRequest& req, HttpResponse& res) {
  const bool asSuccess = HeaderIsTrue(req, "X-ReportErrorAsSuccess");
  try {
    // Charged before the body is parsed, so requests over the limit cost little work.
    if (const int wait = clientLimiter->Take(req.remoteAddr); wait > 0) throw ApiError::RateLimited(wait);
    const json body = fields::ParseBody(req.body);
    json data = Dispatch(method, req, body);
    res.status = 200;
    res.body = json({{"code", 200}, {"status", "OK"}, {"data", std::move(data)}}).dump();
  } catch (const ApiError& e) {
    // An ApiError is written for the client and is passed on whole. The two handlers below log the
    // detail and send a general message instead.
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
  // Setting the same method and path twice keeps the later handler.
  auto on = [this](const char* method, const std::string& path, Route route) { routes[{method, path}] = std::move(route); };
  for (const char* method : {"LoginWithCustomID", "GetAccountInfo", "UpdateUserTitleDisplayName", "UpdatePlayerStatistics",
                             "GetLeaderboard", "GetLeaderboardAroundPlayer", "ExecuteCloudScript"}) {
    const std::string name = method;
    // The name is captured by value, since the handler runs long after this loop has ended.
    on("POST", "/Client/" + name, [this, name](const HttpRequest& req, HttpResponse& res) { HandleClient(name, req, res); });
  }

  on("GET", "/wallet/api/user/user-exists", [this](const HttpRequest& req, HttpResponse& res) {
    // This service has its own reply shape, so the refusal is built here instead of through
    // WriteError.
    if (clientLimiter->Take(req.remoteAddr) > 0) {
      res.status = 429;
      res.body = json({{"message", "Too many requests"}, {"data", {{"isUserExists", false}}}, {"status", 429}}).dump();
      return;
    }
    static const std::regex kAddress("0x[0-9a-fA-F]{40}");
    // Tests the form of the address and looks nothing up: 0x and exactly 40 hex digits count as an
    // existing user, while 39 digits do not.
    const bool exists = std::regex_match(req.Param("address"), kAddress);
    res.body = json({{"message", exists ? "User exists" : "User not found"}, {"data", {{"isUserExists", exists}}}, {"status", 200}}).dump();
  });

  on("GET", "/worldtime/api/ip", [this](const HttpRequest& req, HttpResponse& res) {
    const int64_t now = clock->NowMs();
    const int offset = options.worldTimeOffsetMinutes;
    // A date and time down to milliseconds, like 1970-01-01T00:00:00.000, takes 23 characters, so
    // the rest is the zone: +02:00 for an offset of 120 minutes.
    const std::string zone = timefmt::IsoWithOffset(0, offset).substr(23);
    res.body = json({{"datetime", timefmt::IsoWithOffset(now, offset)}, {"utc_datetime", timefmt::IsoUtc(now)},
                     {"unixtime", now / 1000}, {"utc_offset", zone}, {"client_ip", req.remoteAddr}}).dump();
  });

  // The payment pages take no ticket, so only the per-address limiter guards them.
  auto send = [this](const HttpRequest& req, auto&& reply, HttpResponse& res) {
    // Checked before reply() is called, so a refused request does no payment work.
    if (const int wait = clientLimiter->Take(req.remoteAddr); wait > 0) {
      res.status = 429;
      res.headers.emplace_back("Retry-After", std::to_string(wait));
      res.body = json({{"error", "rate_limited"}, {"error_description", "Too many requests"}}).dump();
      return;
    }
    PaymentService::Reply r;
    try {
      r = reply();
    } catch (const DbError& e) {
      eng::Log::Error("Backend: ", req.path, " failed in storage: ", e.what());
      // Storage trouble is reported in the OAuth error form (error, error_description) that these
      // pages use, not in the client API's.
      r = {503, "application/json",
           json({{"error", "temporarily_unavailable"}, {"error_description", "Storage busy; try again."}}).dump(), {}, {}};
    }
    res.status = r.status;
    // Header values never carry a line break (the library would send it as is).
    const auto oneLine = [](const std::string& v) { return !v.empty() && v.find_first_of("\r\n") == std::string::npos; };
    // An empty value fails the test too, so a reply without a redirect or cookie sends no such
    // header. A value with a line break is dropped while the rest of the reply still goes out.
    if (oneLine(r.location)) res.headers.emplace_back("Location", r.location);
    if (oneLine(r.cookie)) res.headers.emplace_back("Set-Cookie", r.cookie);
    // Payment replies can carry tokens, which no cache should keep.
    res.headers.emplace_back("Cache-Control", "no-store");
    res.contentType = r.contentType;
    res.body = r.body;
  };
  // `send` is a local of Routes, so each handler holds a copy. The inner lambda may capture by
  // reference, as it runs before send returns.
  on("GET", "/payment/v0/oauth2/authorize", [this, send](const HttpRequest& req, HttpResponse& res) {
    send(req, [&] { return payment->Authorize(req.params); }, res);
  });
  on("POST", "/payment/v0/oauth2/authorize", [this, send](const HttpRequest& req, HttpResponse& res) {
    send(req, [&] { return payment->Decide(req.params, req.Header("Cookie")); }, res);
  });
  on("POST", "/payment/v0/oauth2/token", [this, send](const HttpRequest& req, HttpResponse& res) {
    send(req, [&] {
      auto form = req.params;
      // Matches the start of the value, so "application/json; charset=utf-8" is accepted as well.
      if (req.Header("Content-Type").rfind("application/json", 0) == 0) {
        // With exceptions turned off, malformed JSON gives a discarded value that is not an
        // object, and the request goes on with its plain parameters. String fields of a valid
        // object replace parameters of the same name.
        const json body = json::parse(req.body, nullptr, false);
        if (body.is_object())
          for (const auto& [k, v] : body.items())
            if (v.is_string()) form[k] = v.get<std::string>();
      }
      return payment->Token(form);
    }, res);
  });
  on("GET", "/payment/v0/user", [this, send](const HttpRequest& req, HttpResponse& res) {
    send(req, [&] { return payment->User(req.Header("Authorization")); }, res);
  });
  // Touches neither limiter nor storage, so it shows that the server answers HTTP, not that the
  // database works.
  on("GET", "/health", [](const HttpRequest&, HttpResponse& res) {
    res.contentType = "text/plain";
    res.body = "ok";
  });
}

Server::Server(ServerOptions options) : _impl(std::make_unique<Impl>(std::move(options))) {}

Server::~Server() { Stop(); }

int Server::Start(const std::string& host, int port) {
  // While running, a second call changes nothing and returns the port in use, whatever host and
  // port it was given.
  if (_impl->http) return _impl->port;
  auto& m = *_impl;
  m.tls = !m.options.certPath.empty() && !m.options.keyPath.empty();
  std::string cert, key;
  if (m.tls) {
    // Read before the database is opened, so a wrong path fails without creating or migrating
    // anything.
    cert = ReadFile(m.options.certPath);
    key = ReadFile(m.options.keyPath);
    if (cert.empty() || key.empty()) {
      eng::Log::Error("Backend: cannot read certificate ", m.options.certPath, " or key ", m.options.keyPath);
      return -1;
    }
  }
  if (!m.Open()) return -1;
  // Filled before the HTTP server exists, since its threads search the map without a lock.
  m.Routes();
  HttpLimits limits;
  limits.threads = m.options.threads;
  limits.maxBodyBytes = m.options.limits.maxBodyBytes;
  limits.maxConnections = m.options.limits.maxConnections;
  limits.maxConnectionsPerAddress = m.options.limits.maxConnectionsPerAddress;
  limits.requestDeadlineSeconds = m.options.limits.requestDeadlineSeconds;
  limits.maxHeaderCount = m.options.limits.maxHeaderCount;
  limits.connectionBufferBytes = m.options.limits.connectionBufferBytes;
  // The handler keeps a reference to the Impl, which stays at one heap address and must outlive
  // the HTTP server.
  m.http = std::make_unique<HttpServer>(limits, [&m](const HttpRequest& req, HttpResponse& res) { m.Handle(req, res); });
  const int bound = m.http->Start(host, port, cert, key);
  if (bound <= 0) {
    // With http empty again, Running() reports false after a failed bind.
    m.http.reset();
    return -1;
  }
  m.host = host;
  // The port really bound, which differs from the requested one when that was 0.
  m.port = bound;
  eng::Log::Info("Backend listening on ", m.tls ? "https://" : "http://", host, ":", bound);
  return bound;
}

void Server::Stop() {
  auto& m = *_impl;
  if (!m.http) return;
  // Must come first: once the HTTP server has stopped, no request can be using the services freed
  // below.
  m.http->Stop();
  m.http.reset();
  m.routes.clear();
  m.port = -1;
  m.scripts.reset();
  m.accounts.reset();
  // Joins the check workers, which still use the statistics, the context and the database, so
  // those three are freed afterwards.
  m.checks.reset();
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
void Server::WaitForReplayChecks() {
  // Before Start and after Stop there are no checks, and the call returns at once.
  if (_impl->checks) _impl->checks->WaitIdle();
}

const ServerOptions& Server::Options() const { return _impl->options; }

}  // namespace kfb
