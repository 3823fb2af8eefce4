/*
 * Talks to a PlayFab-style HTTP backend: public calls build a JSON body and pass it with a parse
 * function to one shared Send, which posts it and routes the reply to a success or an error
 * handler. Login fills a shared session with the ticket, the player id and the body that earned
 * them, and the other calls need that ticket. A refused ticket leads to a new sign-in with the
 * stored body and one resend. Replies hold the session weakly, so those arriving after the client
 * is gone are dropped. Reader functions turn the reply's data object into result structs and throw
 * on a malformed one, which Send reports as a parse error.
 */
#include "engine/net/BackendClient.h"

#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

namespace eng::backend {

using json = nlohmann::json;

namespace {

// Days from 1970-01-01 to a Gregorian date, negative before it. Years are counted from March,
// which puts the leap day at the end of a year, where it shifts no later month.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // January and February belong to the year that began the previous March.
  y -= m <= 2;
  // Integer division truncates toward zero, so a negative year is moved down by 399 first to round
  // toward the lower 400-year block: -1 gives -1, not 0.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Day of the March-based year, from 0. The 153/5 step yields the month starts 0, 31, 61 and so
  // on for March, April and May, without a table.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 146097 is the number of days in 400 years; 719468 moves day zero from 0000-03-01 to
  // 1970-01-01. For 2024-03-01: era 5, yoe 24, doy 0, doe 8766, so 730485 + 8766 - 719468 = 19783.
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// Field readers: a missing or null optional field is none; a present field of the wrong
// type throws, which fails the call as a parse error.
std::optional<std::string> OptString(const json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return std::nullopt;
  return it->get<std::string>();
}

// Without an explicit fallback the value is T's empty one: "", 0 or false. Required fields use
// at() instead, which throws when the key is absent.
template <class T> T Get(const json& j, const char* key, T fallback = {}) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return fallback;
  return it->get<T>();
}

PlayerProfileModel ReadProfile(const json& j) { return {Get<std::string>(j, "PlayerId"), OptString(j, "DisplayName")}; }

// PlayFabId is the one field an account must have. An absent TitleInfo or CustomIdInfo leaves the
// matching members at their defaults.
UserAccountInfo ReadAccount(const json& j) {
  UserAccountInfo a;
  a.PlayFabId = j.at("PlayFabId").get<std::string>();
  a.Created = Get<std::string>(j, "Created");
  if (auto it = j.find("TitleInfo"); it != j.end() && !it->is_null()) {
    a.TitleInfo.DisplayName = OptString(*it, "DisplayName");
    a.TitleInfo.Created = Get<std::string>(*it, "Created");
    a.TitleInfo.LastLogin = OptString(*it, "LastLogin");
    a.TitleInfo.isBanned = Get<bool>(*it, "isBanned");
  }
  if (auto it = j.find("CustomIdInfo"); it != j.end() && !it->is_null()) a.CustomId = OptString(*it, "CustomId");
  return a;
}

// Each entry needs a name and a value; one bad entry throws and so fails the whole reply rather
// than being skipped.
std::vector<StatisticValue> ReadStatistics(const json& list) {
  std::vector<StatisticValue> out;
  for (const auto& s : list)
    out.push_back({s.at("StatisticName").get<std::string>(), s.at("Value").get<int32_t>(), Get<uint32_t>(s, "Version")});
  return out;
}

// The ticket and the id are required, since LoginParse stores both in the session. A throw here
// comes before anything is stored, so an unreadable login reply leaves the previous session as it
// was.
LoginResult ReadLogin(const json& d) {
  LoginResult r;
  r.SessionTicket = d.at("SessionTicket").get<std::string>();
  r.PlayFabId = d.at("PlayFabId").get<std::string>();
  r.NewlyCreated = Get<bool>(d, "NewlyCreated");
  r.LastLoginTime = OptString(d, "LastLoginTime");
  // The payload depends on what the login asked for, so each section is read on its own and an
  // absent or null one is left unset.
  if (auto it = d.find("InfoResultPayload"); it != d.end() && !it->is_null()) {
    GetPlayerCombinedInfoResultPayload p;
    if (auto a = it->find("AccountInfo"); a != it->end() && !a->is_null()) p.AccountInfo = ReadAccount(*a);
    if (auto v = it->find("UserVirtualCurrency"); v != it->end() && !v->is_null())
      for (const auto& [code, amount] : v->items()) p.UserVirtualCurrency[code] = amount.get<int32_t>();
    if (auto s = it->find("PlayerStatistics"); s != it->end() && !s->is_null()) p.PlayerStatistics = ReadStatistics(*s);
    if (auto pr = it->find("PlayerProfile"); pr != it->end() && !pr->is_null()) p.PlayerProfile = ReadProfile(*pr);
    r.InfoResultPayload = std::move(p);
  }
  return r;
}

// Serves both leaderboard calls, whose replies are read alike. Entries keep the order of the
// reply, and Position is taken as sent, not computed from the index.
GetLeaderboardResult ReadBoard(const json& d) {
  GetLeaderboardResult r;
  for (const auto& e : d.at("Leaderboard")) {
    PlayerLeaderboardEntry entry;
    entry.PlayFabId = e.at("PlayFabId").get<std::string>();
    entry.DisplayName = OptString(e, "DisplayName");
    entry.StatValue = e.at("StatValue").get<int32_t>();
    entry.Position = e.at("Position").get<int32_t>();
    if (auto p = e.find("Profile"); p != e.end() && !p->is_null()) entry.Profile = ReadProfile(*p);
    r.Leaderboard.push_back(std::move(entry));
  }
  r.Version = Get<int32_t>(d, "Version");
  r.NextReset = OptString(d, "NextReset");
  // A board without a reset time is valid and leaves both fields unset. A reset text that cannot
  // be parsed throws, so a result with NextReset set also has NextResetUnixMs.
  if (r.NextReset) {
    r.NextResetUnixMs = ParseIsoTimeMs(*r.NextReset);
    if (!r.NextResetUnixMs) throw std::runtime_error("NextReset is not a date-time");
  }
  return r;
}

// An error raised by the script is data in a reply that otherwise succeeded: it lands in Error and
// the success handler runs, so callers must look at Error there.
ExecuteCloudScriptResult ReadScript(const json& d) {
  ExecuteCloudScriptResult r;
  r.FunctionName = Get<std::string>(d, "FunctionName");
  r.Revision = Get<int32_t>(d, "Revision");
  // Kept as JSON text, whatever its type, so a string result still carries its quotes: the reply
  // value "ok" is stored with four characters.
  if (auto it = d.find("FunctionResult"); it != d.end() && !it->is_null()) r.FunctionResult = it->dump();
  if (auto it = d.find("Logs"); it != d.end() && !it->is_null())
    for (const auto& l : *it)
      r.Logs.push_back({Get<std::string>(l, "Level"), Get<std::string>(l, "Message"), l.contains("Data") ? l["Data"].dump() : ""});
  r.ExecutionTimeSeconds = Get<double>(d, "ExecutionTimeSeconds");
  if (auto it = d.find("Error"); it != d.end() && !it->is_null())
    r.Error = ScriptExecutionError{Get<std::string>(*it, "Error"), Get<std::string>(*it, "Message"), Get<std::string>(*it, "StackTrace")};
  return r;
}

// Gives JSON null for no constraints; the leaderboard calls check first and leave the key out
// instead.
json Constraints(const std::optional<PlayerProfileViewConstraints>& c) {
  return c ? json{{"ShowDisplayName", c->ShowDisplayName}} : json();
}

// Builds an error found on this side, where there is no usable error envelope. An http of 0 means
// no HTTP reply was involved.
BackendError ClientError(const std::string& endpoint, int http, int code, const char* name, const std::string& message) {
  BackendError e;
  e.ApiEndpoint = endpoint;
  e.HttpCode = http;
  e.Error = name;
  e.ErrorCode = code;
  e.ErrorMessage = message;
  return e;
}

// The error envelope, with the HTTP status standing in for fields the body leaves out.
BackendError EnvelopeError(const std::string& endpoint, const HttpResponse& r, const json& j) {
  BackendError e;
  e.ApiEndpoint = endpoint;
  e.HttpCode = j.contains("code") && j["code"].is_number_integer() ? j["code"].get<int>() : r.status;
  e.HttpStatus = j.value("status", std::string());
  e.Error = j.value("error", std::string("ServiceUnavailable"));
  e.ErrorCode = j.contains("errorCode") && j["errorCode"].is_number_integer() ? j["errorCode"].get<int>() : 0;
  e.ErrorMessage = j.value("errorMessage", std::string("HTTP ") + std::to_string(r.status));
  // Details map a field name to its messages. Anything that is not an array of strings is passed
  // over, so odd details do not hide the error itself.
  if (auto it = j.find("errorDetails"); it != j.end() && it->is_object())
    for (const auto& [field, messages] : it->items())
      if (messages.is_array())
        for (const auto& m : messages)
          if (m.is_string()) e.ErrorDetails[field].push_back(m.get<std::string>());
  if (j.contains("retryAfterSeconds") && j["retryAfterSeconds"].is_number_integer()) e.RetryAfterSeconds = j["retryAfterSeconds"].get<int>();
  return e;
}

}  // namespace

// Unix milliseconds for a date-time such as 1970-01-02T00:00:00+01:00, which gives 82800000 (86400
// s less one hour). A zone, either Z or a signed hh:mm, is required; other text gives none.
std::optional<int64_t> ParseIsoTimeMs(const std::string& text) {
  int y, mo, d, h, mi, s, consumed = 0;
  // %n stores how many characters were read. Since %2d also accepts a single digit, the check for
  // 19 makes sure the fields have full width and the suffix starts at index 19.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &y, &mo, &d, &h, &mi, &s, &consumed) != 6 || consumed != 19)
    return std::nullopt;
  // Second 60 is let through for leap seconds and counts as the first second of the next minute.
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60) return std::nullopt;
  size_t i = 19;
  int64_t ms = 0;
  if (i < text.size() && text[i] == '.') {
    int64_t scale = 100;
    // Digits weigh 100, 10 and 1; after the third the scale is 0, so finer digits are read but add
    // nothing: .1234567 gives 123 ms.
    for (++i; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i, scale /= 10) ms += (text[i] - '0') * scale;
  }
  int64_t offsetMinutes = 0;
  if (i < text.size() && text[i] == 'Z') {
    ++i;
  } else if (i + 6 == text.size() && (text[i] == '+' || text[i] == '-') && text[i + 3] == ':') {
    int oh = 0, om = 0;
    if (std::sscanf(text.c_str() + i + 1, "%2d:%2d", &oh, &om) != 2) return std::nullopt;
    // The offset tells how far local time is ahead of UTC, so it is subtracted below: +02:00
    // becomes 120 minutes and moves the result two hours back.
    offsetMinutes = (text[i] == '-' ? -1 : 1) * (oh * 60 + om);
    i += 6;
  } else {
    return std::nullopt;
  }
  // Rejects text left over after a Z.
  if (i != text.size()) return std::nullopt;
  const int64_t days = DaysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d));
  return ((days * 86400 + h * 3600 + mi * 60 + s) - offsetMinutes * 60) * 1000 + ms;
}

// A baseUrl starting with "http" replaces the host built from titleId; any other value, empty
// included, is ignored. One trailing slash is dropped because the endpoints begin with one.
std::string BackendSettings::ApiBase() const {
  if (baseUrl.rfind("http", 0) == 0) return baseUrl.back() == '/' ? baseUrl.substr(0, baseUrl.size() - 1) : baseUrl;
  return "https://" + titleId + ".playfabapi.com";
}

namespace detail {

// State shared by the client and its requests in flight. Callbacks that outlive a call hold it
// through a weak_ptr: a strong one kept in afterSignIn would make the session own itself and never
// be freed.
struct Session {
  BackendSettings settings;
  std::string ticket;
  std::string playFabId;
  // The body of the last successful login, sent again when the backend no longer takes the
  // ticket (it expires after a day), and the calls waiting for that sign-in.
  std::optional<json> loginBody;
  // True from the start of a renewal until its outcome is known; it keeps a second login from
  // being sent meanwhile.
  bool signingInAgain = false;
  std::vector<std::function<void(bool signedIn)>> afterSignIn;
};

}  // namespace detail

namespace {

using SessionPtr = std::shared_ptr<detail::Session>;

// Declared ahead because SignInAgain sends the login through Send, while Send calls SignInAgain
// for a refused ticket. The default for retried belongs to this declaration alone.
template <class Result, class Parse>
void Send(HttpClient& http, const SessionPtr& session, const char* name, const json& body, bool needsTicket, Parse parse,
          BackendClient::Callback<Result> onSuccess, BackendClient::ErrorCallback onError, bool retried = false);

// The login parse: the ticket and the player's id are kept, and so is the body that earned them.
auto LoginParse(const json& body) {
  // Send runs this before the success handler, so that handler can already make calls that need
  // the ticket. The body is captured by value because it has to last until the reply.
  return [body](const json& d, detail::Session& s) {
    LoginResult r = ReadLogin(d);
    s.ticket = r.SessionTicket;
    s.playFabId = r.PlayFabId;
    s.loginBody = body;
    return r;
  };
}

// Signs in again with the last login's body; `then` learns whether it worked. Calls that fail
// together wait for one sign-in.
void SignInAgain(HttpClient& http, const SessionPtr& session, std::function<void(bool signedIn)> then) {
  // Queued before the flag is tested, so the call that starts the sign-in and those that join it
  // are all answered from the same list.
  session->afterSignIn.push_back(std::move(then));
  if (session->signingInAgain) return;
  session->signingInAgain = true;
  Log::Info("The backend session has expired; signing in again");
  std::weak_ptr<detail::Session> weak = session;
  auto finish = [weak](bool signedIn) {
    auto alive = weak.lock();
    if (!alive) return;
    // The flag is cleared and the list emptied before the waiting calls run. One that asks for
    // another sign-in then starts a fresh one, and its entry goes to the new list instead of the
    // one being walked.
    alive->signingInAgain = false;
    for (auto& waiting : std::exchange(alive->afterSignIn, {})) waiting(signedIn);
  };
  // Needs loginBody to be set, which Send checks before coming here. The login goes out without a
  // ticket, so its own failure cannot start another renewal.
  Send<LoginResult>(http, session, "LoginWithCustomID", *session->loginBody, false, LoginParse(*session->loginBody),
                    [finish](const LoginResult&) { finish(true); },
                    [finish](const BackendError& e) {
                      Log::Warning("Signing in again failed: ", e.GenerateErrorReport());
                      finish(false);
                    });
}

// The shared path of the seven calls: build the request, and on the main thread turn the
// reply into either the result (success handler) or a BackendError (error handler). A call the
// backend refuses for its ticket is sent once more after signing in again; only when that fails
// does its error handler hear of it.
template <class Result, class Parse>
void Send(HttpClient& http, const SessionPtr& session, const char* name, const json& body, bool needsTicket, Parse parse,
          BackendClient::Callback<Result> onSuccess, BackendClient::ErrorCallback onError, bool retried) {
  const std::string endpoint = std::string("/Client/") + name;
  // Without a ticket nothing is sent. The error goes through Defer rather than a direct call, and
  // onError is copied because this function returns first.
  if (needsTicket && session->ticket.empty()) {
    http.Defer([endpoint, onError] {
      if (onError) onError(ClientError(endpoint, 0, 1074, "NotAuthenticated", "Must be logged in to call this method"));
    });
    return;
  }
  HttpRequest request;
  request.method = "POST";
  // Settings are read for each request, so a resend uses those in force at that moment.
  request.url = session->settings.ApiBase() + endpoint + "?sdk=" + session->settings.sdkHeader;
  request.body = body.dump();
  request.timeoutSeconds = session->settings.timeoutSeconds;
  request.headers = {{"X-PlayFabSDK", session->settings.sdkHeader}};
  if (needsTicket) request.headers.emplace_back("X-Authorization", session->ticket);
  std::weak_ptr<detail::Session> weak = session;
  // The ticket this request carries, kept to tell later whether the session has received another
  // one since.
  std::string sentTicket = needsTicket ? session->ticket : std::string();
  // Everything needed for a resend is captured by value. The HttpClient is held by reference, so
  // it must still exist when its replies are handled.
  http.Send(std::move(request), [&http, weak, name, body, needsTicket, retried, sentTicket = std::move(sentTicket), endpoint, parse,
                                 onSuccess, onError](const HttpResponse& r) {
    auto alive = weak.lock();
    if (!alive) return;  // the client is gone; so are its handlers' owners
    auto fail = [&](const BackendError& e) {
      if (onError) onError(e);
    };
    // Status 0 means no HTTP reply came, by timeout or a failed connection. The call is not
    // repeated here; the handler decides.
    if (r.status == 0) {
      return fail(ClientError(endpoint, 0, BackendError::kConnectionError, "ConnectionError",
                              r.timedOut ? "Request timed out" : "Connection failed: " + r.error));
    }
    // With exceptions turned off, a bad body gives a discarded value, which is tested next. An
    // HTML error page, for example, ends as JsonParseError with its HTTP status.
    const json j = json::parse(r.body, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
      return fail(ClientError(endpoint, r.status, BackendError::kJsonParseError, "JsonParseError",
                              "The reply is not JSON (HTTP " + std::to_string(r.status) + ")"));
    }
    // The body can report a failure the HTTP status does not show: a reply with status 200 but
    // "code": 400 counts as failed.
    const bool failed = !r.Ok() || j.contains("errorCode") || (j.contains("code") && j["code"] != 200);
    if (failed) {
      const BackendError error = EnvelopeError(endpoint, r, j);
      // Renewal needs a refused ticket, a stored login to repeat and a first attempt. The resend
      // passes retried as true, so a second refusal goes to the handler instead of looping.
      if (needsTicket && !retried && error.ErrorCode == BackendError::kInvalidSessionTicket && alive->loginBody) {
        // Sent before a renewal that has since come back: the new ticket is there already.
        if (alive->ticket != sentTicket && !alive->signingInAgain)
          return Send<Result>(http, alive, name, body, true, parse, onSuccess, onError, true);
        // Covers both a ticket that is still the refused one and a sign-in under way, which this
        // call then joins. If signing in fails, the handler gets the original refusal, not the
        // login's error.
        SignInAgain(http, alive, [&http, weak, name, body, parse, onSuccess, onError, error](bool signedIn) {
          auto session = weak.lock();
          if (!session) return;
          if (!signedIn) {
            if (onError) onError(error);
            return;
          }
          // Reads the renewed ticket from the session, as LoginParse has stored it by now.
          Send<Result>(http, session, name, body, true, parse, onSuccess, onError, true);
        });
        return;
      }
      return fail(error);
    }
    Result result;
    // Covers the parse alone. The success handler runs after the block, so an exception thrown by
    // it is not reported as an unreadable reply.
    try {
      const auto data = j.find("data");
      // Required even for calls whose parse ignores the data.
      if (data == j.end() || !data->is_object()) throw std::runtime_error("no data object");
      result = parse(*data, *alive);
    } catch (const std::exception& e) {
      return fail(ClientError(endpoint, r.status, BackendError::kJsonParseError, "JsonParseError",
                              std::string("Cannot read the reply: ") + e.what()));
    }
    if (onSuccess) onSuccess(result);
  });
}

}  // namespace

// The session starts without a ticket, so calls other than the login fail with NotAuthenticated
// until one succeeds.
BackendClient::BackendClient(HttpClient& http, BackendSettings settings)
    : _session(std::make_shared<detail::Session>()), _http(http) {
  _session->settings = std::move(settings);
}

// Releases the client's hold on the session; once that is gone, replies still on their way find
// the weak pointer expired and call no handler.
BackendClient::~BackendClient() = default;

// Signs in by custom id, creating the account if CreateAccount says so. An empty TitleId falls
// back to the one in the settings.
void BackendClient::LoginWithCustomID(const LoginWithCustomIDRequest& request, Callback<LoginResult> onSuccess,
                                      ErrorCallback onError) {
  json body = {{"TitleId", request.TitleId.empty() ? _session->settings.titleId : request.TitleId},
               {"CustomId", request.CustomId},
               {"CreateAccount", request.CreateAccount}};
  if (const auto& p = request.InfoRequestParameters) {
    body["InfoRequestParameters"] = {
        {"GetUserAccountInfo", p->GetUserAccountInfo}, {"GetUserVirtualCurrency", p->GetUserVirtualCurrency},
        {"GetUserInventory", p->GetUserInventory}, {"GetUserData", p->GetUserData},
        {"GetUserReadOnlyData", p->GetUserReadOnlyData}, {"GetCharacterInventories", p->GetCharacterInventories},
        {"GetCharacterList", p->GetCharacterList}, {"GetTitleData", p->GetTitleData},
        {"GetPlayerStatistics", p->GetPlayerStatistics}, {"GetPlayerProfile", p->GetPlayerProfile}};
  }
  // The same body is sent now and kept on success, so a later renewal repeats this login exactly,
  // its title and info parameters included.
  Send<LoginResult>(_http, _session, "LoginWithCustomID", body, false, LoginParse(body), std::move(onSuccess), std::move(onError));
}

// Lookup keys left empty are not sent.
void BackendClient::GetAccountInfo(const GetAccountInfoRequest& request, Callback<GetAccountInfoResult> onSuccess,
                                   ErrorCallback onError) {
  // Starts as an object because a default json value is null: with no key set the request must
  // still be {} and not null.
  json body = json::object();
  if (!request.PlayFabId.empty()) body["PlayFabId"] = request.PlayFabId;
  if (!request.Username.empty()) body["Username"] = request.Username;
  if (!request.Email.empty()) body["Email"] = request.Email;
  if (!request.TitleDisplayName.empty()) body["TitleDisplayName"] = request.TitleDisplayName;
  auto parse = [](const json& d, detail::Session&) { return GetAccountInfoResult{ReadAccount(d.at("AccountInfo"))}; };
  Send<GetAccountInfoResult>(_http, _session, "GetAccountInfo", body, true, parse, std::move(onSuccess), std::move(onError));
}

// The result carries the name found in the reply, not the one requested; it is empty if the reply
// has none.
void BackendClient::UpdateUserTitleDisplayName(const UpdateUserTitleDisplayNameRequest& request,
                                               Callback<UpdateUserTitleDisplayNameResult> onSuccess, ErrorCallback onError) {
  auto parse = [](const json& d, detail::Session&) {
    return UpdateUserTitleDisplayNameResult{Get<std::string>(d, "DisplayName")};
  };
  Send<UpdateUserTitleDisplayNameResult>(_http, _session, "UpdateUserTitleDisplayName", {{"DisplayName", request.DisplayName}},
                                         true, parse, std::move(onSuccess), std::move(onError));
}

// Sends all statistics in one request. Version and Replay go out only when set, so an unset one
// differs from a sent 0 or false.
void BackendClient::UpdatePlayerStatistics(const UpdatePlayerStatisticsRequest& request,
                                           Callback<UpdatePlayerStatisticsResult> onSuccess, ErrorCallback onError) {
  json list = json::array();
  for (const auto& s : request.Statistics) {
    json entry = {{"StatisticName", s.StatisticName}, {"Value", s.Value}};
    if (s.Version) entry["Version"] = *s.Version;
    list.push_back(std::move(entry));
  }
  json body = {{"Statistics", list}};
  if (request.Replay) body["Replay"] = *request.Replay;
  auto parse = [](const json&, detail::Session&) { return UpdatePlayerStatisticsResult{}; };
  Send<UpdatePlayerStatisticsResult>(_http, _session, "UpdatePlayerStatistics", body, true, parse,
                                     std::move(onSuccess), std::move(onError));
}

// Reads a page of the board from StartPosition. Version is sent only together with
// UseSpecificVersion; set alone, it has no effect.
void BackendClient::GetLeaderboard(const GetLeaderboardRequest& request, Callback<GetLeaderboardResult> onSuccess,
                                   ErrorCallback onError) {
  json body = {{"StatisticName", request.StatisticName}, {"StartPosition", request.StartPosition},
               {"MaxResultsCount", request.MaxResultsCount}};
  if (request.ProfileConstraints) body["ProfileConstraints"] = Constraints(request.ProfileConstraints);
  if (request.UseSpecificVersion) {
    body["UseSpecificVersion"] = true;
    body["Version"] = request.Version;
  }
  auto parse = [](const json& d, detail::Session&) { return ReadBoard(d); };
  Send<GetLeaderboardResult>(_http, _session, "GetLeaderboard", body, true, parse, std::move(onSuccess), std::move(onError));
}

// Like GetLeaderboard, but centred on a player instead of a start position. An empty PlayFabId is
// left out, so the request then names no player.
void BackendClient::GetLeaderboardAroundPlayer(const GetLeaderboardAroundPlayerRequest& request,
                                               Callback<GetLeaderboardAroundPlayerResult> onSuccess, ErrorCallback onError) {
  json body = {{"StatisticName", request.StatisticName}, {"MaxResultsCount", request.MaxResultsCount}};
  if (!request.PlayFabId.empty()) body["PlayFabId"] = request.PlayFabId;
  if (request.ProfileConstraints) body["ProfileConstraints"] = Constraints(request.ProfileConstraints);
  if (request.UseSpecificVersion) {
    body["UseSpecificVersion"] = true;
    body["Version"] = request.Version;
  }
  auto parse = [](const json& d, detail::Session&) { return ReadBoard(d); };
  Send<GetLeaderboardAroundPlayerResult>(_http, _session, "GetLeaderboardAroundPlayer", body, true, parse,
                                         std::move(onSuccess), std::move(onError));
}

// Runs a named script on the backend. FunctionParameter is JSON text, and empty text sends no
// parameter at all.
void BackendClient::ExecuteCloudScript(const ExecuteCloudScriptRequest& request, Callback<ExecuteCloudScriptResult> onSuccess,
                                       ErrorCallback onError) {
  json body = {{"FunctionName", request.FunctionName}, {"GeneratePlayStreamEvent", request.GeneratePlayStreamEvent}};
  if (!request.FunctionParameter.empty()) {
    // Parsed first so the parameter is nested as a real value: {"n":1} arrives as an object, not
    // as a quoted string. Invalid text fails here, through Defer, without a request.
    json parameter = json::parse(request.FunctionParameter, nullptr, false);
    if (parameter.is_discarded()) {
      const std::string endpoint = "/Client/ExecuteCloudScript";
      _http.Defer([endpoint, onError] {
        if (onError) onError(ClientError(endpoint, 0, 1000, "InvalidParams", "FunctionParameter is not valid JSON"));
      });
      return;
    }
    body["FunctionParameter"] = std::move(parameter);
  }
  auto parse = [](const json& d, detail::Session&) { return ReadScript(d); };
  Send<ExecuteCloudScriptResult>(_http, _session, "ExecuteCloudScript", body, true, parse, std::move(onSuccess),
                                 std::move(onError));
}

// Tells whether a ticket is held, not whether the backend still takes it; an expired one is
// noticed when a call is refused.
bool BackendClient::IsClientLoggedIn() const { return !_session->ticket.empty(); }
std::string BackendClient::PlayFabId() const { return _session->playFabId; }

// Signs out locally, with no request; the settings stay. Dropping the login body matters as much
// as dropping the ticket: without it a refused call goes to its error handler instead of signing
// in again.
void BackendClient::ForgetSession() {
  _session->ticket.clear();
  _session->playFabId.clear();
  _session->loginBody.reset();
}

const BackendSettings& BackendClient::Settings() const { return _session->settings; }
// Applies from the next request on. The ticket and the stored login body are left as they are.
void BackendClient::SetSettings(BackendSettings settings) { _session->settings = std::move(settings); }

}  // namespace eng::backend
