/*
 * Drives BackendClient over real HTTP, first against an in-process backend with its own database
 * and a hand-moved clock, then against scripted servers that send fixed replies. Calls are
 * asynchronous: a test passes the two handlers of an Outcome, pumps the HttpClient until one has
 * run, and then reads the stored result or error. Handlers run from that pumping, so nothing
 * arrives between pumps. Most calls need a login first, since the client refuses them locally
 * without a session.
 */
#include "engine/net/BackendClient.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <random>

#include "NetTestSupport.h"
#include "backend/Clock.h"
#include "backend/Server.h"
#include "engine/core/Log.h"

namespace eng::test {
namespace {

using namespace eng::backend;
using json = nlohmann::json;

BackendSettings Settings(const std::string& title, const std::string& base, double timeout = 15) {
  BackendSettings s;
  s.titleId = title;
  s.baseUrl = base;
  s.timeoutSeconds = timeout;
  return s;
}

ExecuteCloudScriptRequest Script(const std::string& name, const std::string& params = "") {
  ExecuteCloudScriptRequest r;
  r.FunctionName = name;
  r.FunctionParameter = params;
  return r;
}

GetLeaderboardRequest Top(const std::string& stat, int count) {
  GetLeaderboardRequest r;
  r.StatisticName = stat;
  r.MaxResultsCount = count;
  r.ProfileConstraints = PlayerProfileViewConstraints{true};
  return r;
}

GetLeaderboardAroundPlayerRequest Around(const std::string& stat, int count) {
  GetLeaderboardAroundPlayerRequest r;
  r.StatisticName = stat;
  r.MaxResultsCount = count;
  return r;
}

// Also asks for the currencies, so that the login reply carries an InfoResultPayload to check.
LoginWithCustomIDRequest Login(const std::string& id, bool create) {
  LoginWithCustomIDRequest r;
  r.CustomId = id;
  r.CreateAccount = create;
  GetPlayerCombinedInfoRequestParams info;
  info.GetUserVirtualCurrency = true;
  r.InfoRequestParameters = info;
  return r;
}

UpdatePlayerStatisticsRequest Score(const std::string& stat, int value) {
  UpdatePlayerStatisticsRequest r;
  StatisticUpdate u;
  u.StatisticName = stat;
  u.Value = value;
  r.Statistics.push_back(u);
  return r;
}

// Records which handler ran, and with what.
template <class Result> struct Outcome {
  std::optional<Result> result;
  std::optional<BackendError> error;
  // Both handlers count here, so a value of 1 shows that exactly one of them ran, and ran once.
  int calls = 0;
  bool Done() const { return calls > 0; }
  // The handler captures this, so the Outcome must stay alive and in place until it has run or the
  // client is gone.
  BackendClient::Callback<Result> Ok() {
    return [this](const Result& r) {
      ++calls;
      result = r;
    };
  }
  BackendClient::ErrorCallback Fail() {
    return [this](const BackendError& e) {
      ++calls;
      error = e;
    };
  }
};

// Gives each test a fresh server, database folder and client, all on the same manual clock, so
// server time moves only when a test advances it.
class BackendClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    // The random suffix keeps runs at the same time from sharing a database.
    dir = std::filesystem::temp_directory_path() / ("kf-net-" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    kfb::ServerOptions options;
    options.dbPath = (dir / "backend.db").string();
    options.clock = clock;
    options.limits.requireEnrolmentForTournamentScores = false;
    // A known lifetime lets a test step the clock just past it.
    options.limits.ticketLifetimeSeconds = kTicketSeconds;
    server = std::make_unique<kfb::Server>(options);
    ASSERT_GT(server->Start(), 0);
    client = std::make_unique<BackendClient>(http, Settings("KEEPF", server->BaseUrl()));
  }
  void TearDown() override {
    // The client holds on to http, so it goes first. The folder is removed last, once the server
    // has stopped using the database inside it.
    client.reset();
    httpOwner.reset();  // closes its keep-alive connections, so the server stops at once
    server->Stop();
    std::filesystem::remove_all(dir);
  }
  // A failed ASSERT leaves only this function, not the test that called it, so callers still check
  // the Outcome before they read it.
  template <class R> void Wait(const Outcome<R>& o) { ASSERT_TRUE(PumpUntil(http, [&] { return o.Done(); })); }
  LoginResult LoginAs(const std::string& customId) {
    Outcome<LoginResult> o;
    client->LoginWithCustomID(Login(customId, true), o.Ok(), o.Fail());
    Wait(o);
    EXPECT_TRUE(o.result) << (o.error ? o.error->GenerateErrorReport() : "");
    // On failure the caller gets an empty LoginResult and goes on, with the error report already
    // in the test output.
    return o.result.value_or(LoginResult{});
  }
  // Expects the API call itself to succeed. A script that fails still arrives here as a result,
  // with its Error set, so callers must look at that too.
  ExecuteCloudScriptResult Run(const std::string& name, const std::string& params = "") {
    Outcome<ExecuteCloudScriptResult> o;
    client->ExecuteCloudScript(Script(name, params), o.Ok(), o.Fail());
    Wait(o);
    EXPECT_TRUE(o.result);
    return o.result.value_or(ExecuteCloudScriptResult{});
  }

  static constexpr int64_t kTicketSeconds = 600;
  std::shared_ptr<kfb::ManualClock> clock = std::make_shared<kfb::ManualClock>(1741168800000);  // Wed 2025-03-05 10:00 UTC
  std::filesystem::path dir;
  // Held by pointer so that TearDown can destroy it before the server stops. It must be declared
  // before http, which is bound to it, because members are initialised in order of declaration.
  std::unique_ptr<HttpClient> httpOwner = std::make_unique<HttpClient>();
  HttpClient& http = *httpOwner;
  std::unique_ptr<kfb::Server> server;
  std::unique_ptr<BackendClient> client;
};

TEST_F(BackendClientTest, LoginKeepsTheSessionAndDeliversTheCurrencies) {
  LogCapture log;
  EXPECT_FALSE(client->IsClientLoggedIn());
  const LoginResult r = LoginAs("device-net-1");
  EXPECT_TRUE(r.NewlyCreated);
  EXPECT_EQ(r.PlayFabId.size(), 16u);
  ASSERT_TRUE(r.InfoResultPayload);
  // A new account starts with both currencies present and at zero.
  EXPECT_EQ(r.InfoResultPayload->UserVirtualCurrency, (std::map<std::string, int32_t>{{"PT", 0}, {"SR", 0}}));
  EXPECT_TRUE(client->IsClientLoggedIn());
  EXPECT_EQ(client->PlayFabId(), r.PlayFabId);

  Outcome<GetAccountInfoResult> info;
  client->GetAccountInfo({}, info.Ok(), info.Fail());
  Wait(info);
  ASSERT_TRUE(info.result);
  EXPECT_EQ(info.result->AccountInfo.PlayFabId, r.PlayFabId);
  EXPECT_FALSE(info.result->AccountInfo.TitleInfo.DisplayName);
  EXPECT_EQ(info.result->AccountInfo.CustomId, "device-net-1");
  // The session ticket must not show up in any captured log line.
  for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find(r.SessionTicket), std::string::npos) << line.text;
}

TEST_F(BackendClientTest, CallsBeforeLoginFailAsynchronouslyWithoutTouchingTheNetwork) {
  Outcome<GetAccountInfoResult> o;
  client->GetAccountInfo({}, o.Ok(), o.Fail());
  EXPECT_EQ(o.calls, 0);  // not even a local failure runs before Poll
  http.Poll();
  ASSERT_TRUE(o.error);
  EXPECT_EQ(o.error->Error, "NotAuthenticated");
  // A code of 0 means that no HTTP reply was involved.
  EXPECT_EQ(o.error->HttpCode, 0);
}

TEST_F(BackendClientTest, ServerErrorsReachTheErrorHandlerWithTheirReport) {
  LoginAs("namer-1");
  Outcome<UpdateUserTitleDisplayNameResult> set;
  client->UpdateUserTitleDisplayName({"Hero"}, set.Ok(), set.Fail());
  Wait(set);
  ASSERT_TRUE(set.result);
  EXPECT_EQ(set.result->DisplayName, "Hero");

  // The second login must be another player, so that "HERO" clashes with the "Hero" someone else
  // already holds.
  client->ForgetSession();
  LoginAs("namer-2");
  struct Case {
    std::string name;
    const char* error;
    int code;
    std::string report;
  };
  // The first name shows that uniqueness ignores case. The second is one character short of the
  // minimum, and its report gains a line for the field at fault.
  const Case cases[] = {
      {"HERO", "NameNotAvailable", 1058, "/Client/UpdateUserTitleDisplayName: Name not available"},
      {"ab", "InvalidParams", 1000,
       "/Client/UpdateUserTitleDisplayName: Invalid input parameters\nDisplayName: The DisplayName must be 3 to 25 characters long."},
  };
  for (const auto& c : cases) {
    Outcome<UpdateUserTitleDisplayNameResult> o;
    client->UpdateUserTitleDisplayName({c.name}, o.Ok(), o.Fail());
    Wait(o);
    ASSERT_TRUE(o.error) << c.name;
    EXPECT_FALSE(o.result);
    EXPECT_EQ(o.error->HttpCode, 400);
    EXPECT_EQ(o.error->Error, c.error);
    EXPECT_EQ(o.error->ErrorCode, c.code);
    EXPECT_EQ(o.error->GenerateErrorReport(), c.report);
  }
}

TEST_F(BackendClientTest, ScoresAndLeaderboards) {
  const LoginResult me = LoginAs("scorer");
  Outcome<UpdatePlayerStatisticsResult> post;
  client->UpdatePlayerStatistics(Score("PlayerScore", 77), post.Ok(), post.Fail());
  Wait(post);
  ASSERT_TRUE(post.result);

  Outcome<GetLeaderboardResult> top;
  client->GetLeaderboard(Top("PlayerScore", 50), top.Ok(), top.Fail());
  Wait(top);
  ASSERT_TRUE(top.result);
  ASSERT_EQ(top.result->Leaderboard.size(), 1u);
  // Positions count from 0, so the only player on the board is at 0, not 1.
  EXPECT_EQ(top.result->Leaderboard[0].Position, 0);
  EXPECT_EQ(top.result->Leaderboard[0].StatValue, 77);
  EXPECT_EQ(top.result->Leaderboard[0].PlayFabId, me.PlayFabId);
  // This player never set a name, so the field is absent rather than an empty string.
  EXPECT_FALSE(top.result->Leaderboard[0].DisplayName);

  Outcome<GetLeaderboardAroundPlayerResult> mine;
  client->GetLeaderboardAroundPlayer(Around("PlayerScore", 1), mine.Ok(), mine.Fail());
  Wait(mine);
  ASSERT_TRUE(mine.result);
  ASSERT_EQ(mine.result->Leaderboard.size(), 1u);
  // The clock stands at Wednesday 5 March, 10:00 UTC, so the next reset is midnight at the start
  // of Monday 10 March, 110 hours later. The millisecond field must be the same instant as the
  // text.
  EXPECT_EQ(mine.result->NextReset, "2025-03-10T00:00:00.000Z");
  EXPECT_EQ(mine.result->NextResetUnixMs, 1741564800000);
}

TEST_F(BackendClientTest, CloudScriptResultsAndScriptErrors) {
  LoginAs("scripter");
  const auto added = Run("addPoint", R"({"amount":50})");
  EXPECT_FALSE(added.Error);
  ASSERT_TRUE(added.FunctionResult);
  // Parsing before comparing makes key order and spacing irrelevant. The amount goes in as the
  // number 50 and comes back as the string "50".
  EXPECT_EQ(json::parse(*added.FunctionResult), (json{{"type", "addPoint"}, {"success", true}, {"data", "50"}}));

  const auto missing = Run("doesNotExist");
  ASSERT_TRUE(missing.Error);  // the call succeeded; the script did not
  EXPECT_EQ(missing.Error->Error, "CloudScriptNotFound");
  EXPECT_FALSE(missing.FunctionResult);

  Outcome<ExecuteCloudScriptResult> bad;
  // Parameters that aren't JSON fail the call itself and reach the error handler, unlike the
  // missing script above, which came back as a result.
  client->ExecuteCloudScript(Script("addPoint", "{not json"), bad.Ok(), bad.Fail());
  Wait(bad);
  ASSERT_TRUE(bad.error);
  EXPECT_EQ(bad.error->Error, "InvalidParams");
}

// A session left open past its ticket's lifetime: the calls it makes then sign in again, once
// for all of them, as the same player, and get their answers as if nothing had lapsed.
TEST_F(BackendClientTest, CallsPastTheTicketsLifetimeSignInAgainOnceAndGoThrough) {
  const LoginResult first = LoginAs("device-long-session");
  // One second past the lifetime is enough for the ticket to lapse.
  clock->AdvanceSeconds(kTicketSeconds + 1);
  LogCapture log;
  Outcome<GetAccountInfoResult> info;
  Outcome<ExecuteCloudScriptResult> points;
  // Both calls start before any reply is handled, so neither can profit from a sign-in made for
  // the other.
  client->GetAccountInfo({}, info.Ok(), info.Fail());
  client->ExecuteCloudScript(Script("getPoints"), points.Ok(), points.Fail());
  ASSERT_TRUE(PumpUntil(http, [&] { return info.Done() && points.Done(); }));
  ASSERT_TRUE(info.result) << info.error->GenerateErrorReport();
  ASSERT_TRUE(points.result) << points.error->GenerateErrorReport();
  EXPECT_EQ(info.result->AccountInfo.CustomId, "device-long-session");
  EXPECT_TRUE(points.result->FunctionResult);
  EXPECT_EQ(client->PlayFabId(), first.PlayFabId);
  // The capture began after the first login, so only renewals are counted.
  const auto signIns = std::count_if(log.Lines().begin(), log.Lines().end(),
                                     [](const LogCapture::Line& l) { return l.text.find("signing in again") != std::string::npos; });
  EXPECT_EQ(signIns, 1) << "one sign-in for both calls";
  // The custom ID used for the new sign-in must stay out of the log as well.
  for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find("device-long-session"), std::string::npos) << line.text;
}

TEST(BackendSettingsTest, BaseAddressComesFromTheUrlOrTheTitle) {
  struct Case {
    BackendSettings settings;
    const char* base;
  };
  // An empty URL falls back to a host built from the title; a given URL wins over the title and
  // loses its trailing slash.
  const Case cases[] = {{Settings("AB12", ""), "https://AB12.playfabapi.com"},
                        {Settings("AB12", "http://127.0.0.1:8080"), "http://127.0.0.1:8080"},
                        {Settings("AB12", "https://backend.example/"), "https://backend.example"}};
  for (const auto& c : cases) EXPECT_EQ(c.settings.ApiBase(), c.base);
}

TEST(BackendTimeTest, IsoTimesParseWithOffsets) {
  EXPECT_EQ(ParseIsoTimeMs("2025-03-10T00:00:00.000Z"), 1741564800000);
  // The offset is subtracted to reach UTC: 02:00:00.5 at +02:00 is midnight plus 500 ms, and
  // below, 18:30 at -05:30 is midnight of the following day.
  EXPECT_EQ(ParseIsoTimeMs("2025-03-10T02:00:00.5+02:00"), 1741564800500);
  EXPECT_EQ(ParseIsoTimeMs("2025-03-09T18:30:00-05:30"), 1741564800000);
  // A date without a time, a month out of range and trailing text are each refused rather than
  // read in part.
  EXPECT_FALSE(ParseIsoTimeMs("2025-03-10"));
  EXPECT_FALSE(ParseIsoTimeMs("2025-13-10T00:00:00Z"));
  EXPECT_FALSE(ParseIsoTimeMs("2025-03-10T00:00:00Zjunk"));
}

// Replies the real backend never sends: each must fail only its own call.
class BrokenReplyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The handler keeps the bare pointer to the body, which holds because string literals live as
    // long as the program.
    auto reply = [](const char* body, int status = 200) {
      return [body, status](const httplib::Request&, httplib::Response& res) {
        res.status = status;
        res.set_content(body, "application/json");
      };
    };
    scripted.server.Post("/Client/LoginWithCustomID",
                         reply(R"({"code":200,"status":"OK","data":{"SessionTicket":"T-1","PlayFabId":"P1","NewlyCreated":false}})"));
    scripted.server.Post("/Client/GetAccountInfo", reply("<html>gateway error</html>", 502));
    // Valid JSON with a number where a list belongs; the next route has the right shape but a date
    // that can't be parsed.
    scripted.server.Post("/Client/GetLeaderboard", reply(R"({"code":200,"status":"OK","data":{"Leaderboard":5}})"));
    scripted.server.Post("/Client/GetLeaderboardAroundPlayer",
                         reply(R"({"code":200,"status":"OK","data":{"Leaderboard":[],"Version":3,"NextReset":"soon"}})"));
    scripted.server.Post("/Client/UpdatePlayerStatistics",
                         reply(R"({"code":429,"status":"TooManyRequests","error":"APIClientRequestRateLimitExceeded","errorCode":1199,"errorMessage":"slow down","retryAfterSeconds":3})"));
    // A sound reply that merely lacks a FunctionResult, to show that its absence isn't an error.
    scripted.server.Post("/Client/ExecuteCloudScript", reply(R"({"code":200,"status":"OK","data":{"FunctionName":"x","Revision":1}})"));
    scripted.Start();
    client = std::make_unique<BackendClient>(http, Settings("T", scripted.Url()));
    // Without a session the calls under test would fail locally and never reach the scripted
    // replies.
    Outcome<LoginResult> login;
    client->LoginWithCustomID(Login("c", false), login.Ok(), login.Fail());
    ASSERT_TRUE(PumpUntil(http, [&] { return login.Done(); }));
    ASSERT_TRUE(login.result);
  }
  // Members are destroyed in reverse order: the client, then the HttpClient it uses, then the
  // server.
  ScriptedServer scripted;
  HttpClient http;
  std::unique_ptr<BackendClient> client;
};

TEST_F(BrokenReplyTest, UnreadableRepliesFailOnlyTheirOwnCall) {
  Outcome<GetAccountInfoResult> html;
  Outcome<GetLeaderboardResult> wrongType;
  Outcome<GetLeaderboardAroundPlayerResult> badDate;
  Outcome<UpdatePlayerStatisticsResult> throttled;
  Outcome<ExecuteCloudScriptResult> fine;
  // All five calls are started before any pumping, so they are pending together and a bad reply
  // has the chance to disturb the others.
  client->GetAccountInfo({}, html.Ok(), html.Fail());
  client->GetLeaderboard(Top("S", 10), wrongType.Ok(), wrongType.Fail());
  client->GetLeaderboardAroundPlayer(Around("S", 10), badDate.Ok(), badDate.Fail());
  client->UpdatePlayerStatistics(Score("S", 1), throttled.Ok(), throttled.Fail());
  client->ExecuteCloudScript(Script("x"), fine.Ok(), fine.Fail());
  ASSERT_TRUE(PumpUntil(http, [&] { return html.Done() && wrongType.Done() && badDate.Done() && throttled.Done() && fine.Done(); }));

  // A body that isn't JSON, a field of the wrong type and an unreadable date all end as the same
  // parse error.
  for (const BackendError* e : {&*html.error, &*wrongType.error, &*badDate.error}) {
    EXPECT_EQ(e->Error, "JsonParseError");
    EXPECT_EQ(e->ErrorCode, BackendError::kJsonParseError);
  }
  // The HTTP status survives even though the body couldn't be read.
  EXPECT_EQ(html.error->HttpCode, 502);
  ASSERT_TRUE(throttled.error);
  EXPECT_EQ(throttled.error->HttpCode, 429);
  EXPECT_EQ(throttled.error->ErrorCode, 1199);
  // The wait comes from the retryAfterSeconds field of the reply body.
  EXPECT_EQ(throttled.error->RetryAfterSeconds, 3);
  EXPECT_TRUE(fine.result);  // unaffected by its neighbours
  EXPECT_FALSE(fine.result->FunctionResult);
  for (int calls : {html.calls, wrongType.calls, badDate.calls, throttled.calls, fine.calls}) EXPECT_EQ(calls, 1);
}

TEST_F(BrokenReplyTest, AnUnreachableBackendIsAConnectionError) {
  // The settings change after the login, so the session is still held and the call gets as far as
  // the network instead of failing as NotAuthenticated. The short timeout bounds the wait.
  client->SetSettings(Settings("T", "http://127.0.0.1:1", 2));
  Outcome<GetAccountInfoResult> o;
  client->GetAccountInfo({}, o.Ok(), o.Fail());
  ASSERT_TRUE(PumpUntil(http, [&] { return o.Done(); }));
  ASSERT_TRUE(o.error);
  EXPECT_EQ(o.error->Error, "ConnectionError");
  EXPECT_EQ(o.error->ErrorCode, BackendError::kConnectionError);
  EXPECT_EQ(o.error->HttpCode, 0);
}

TEST_F(BrokenReplyTest, HandlersOfADestroyedClientNeverRun) {
  Outcome<ExecuteCloudScriptResult> o;
  client->ExecuteCloudScript(Script("x"), o.Ok(), o.Fail());
  // The request is still outstanding here. Waiting for it and then polling gives the late reply
  // its chance to reach a handler, so a count of 0 means it was dropped.
  client.reset();
  http.WaitForCompletion(10);
  http.Poll();
  EXPECT_EQ(o.calls, 0);
}


// A backend that keeps refusing the ticket: the call is sent again at most once, and its error
// handler hears the refusal once, whether the new sign-in failed or the retry was refused too.
TEST(SessionRenewalTest, ARefusedTicketIsRenewedAtMostOnceBeforeTheCallFails) {
  // accountCalls is what the server should see: 1 when the new sign-in fails, as there is no
  // ticket to retry with, and 2 when it works and the call is sent once more.
  const struct {
    const char* what;
    bool signInAgainWorks;
    int accountCalls;
  } cases[] = {{"the new sign-in is refused", false, 1}, {"the retry is refused too", true, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedServer scripted;
    // Atomic because the server's handlers run on other threads than the test.
    std::atomic<int> logins = 0, accountCalls = 0;
    scripted.server.Post("/Client/LoginWithCustomID", [&](const httplib::Request&, httplib::Response& res) {
      // The first login always succeeds; only later ones can be refused, and only in the first
      // case.
      const bool refuse = ++logins > 1 && !c.signInAgainWorks;
      res.status = refuse ? 403 : 200;
      res.set_content(refuse ? R"({"code":403,"status":"Forbidden","error":"AccountBanned","errorCode":1002,"errorMessage":"banned"})"
                             : R"({"code":200,"status":"OK","data":{"SessionTicket":"P1-t","PlayFabId":"P1"}})",
                      "application/json");
    });
    scripted.server.Post("/Client/GetAccountInfo", [&](const httplib::Request&, httplib::Response& res) {
      ++accountCalls;
      res.status = 401;
      res.set_content(R"({"code":401,"status":"Unauthorized","error":"InvalidSessionTicket","errorCode":1100,"errorMessage":"Session ticket expired"})",
                      "application/json");
    });
    scripted.Start();
    HttpClient http;
    BackendClient client(http, Settings("T", scripted.Url()));
    Outcome<LoginResult> login;
    client.LoginWithCustomID(Login("c", true), login.Ok(), login.Fail());
    ASSERT_TRUE(PumpUntil(http, [&] { return login.Done(); }));
    ASSERT_TRUE(login.result);

    LogCapture quiet;
    Outcome<GetAccountInfoResult> info;
    client.GetAccountInfo({}, info.Ok(), info.Fail());
    // Waiting for Pending to reach 0 as well lets a surplus retry finish and show up in the counts
    // below.
    ASSERT_TRUE(PumpUntil(http, [&] { return info.Done() && http.Pending() == 0; }));
    ASSERT_TRUE(info.error);
    // The caller hears of the refused ticket in both cases, even when the sign-in behind it failed
    // with a different error, 1002.
    EXPECT_EQ(info.error->ErrorCode, BackendError::kInvalidSessionTicket);
    EXPECT_EQ(info.calls, 1);
    // One login by the test plus one renewal, whichever way the renewal went.
    EXPECT_EQ(logins, 2);
    EXPECT_EQ(accountCalls, c.accountCalls);
  }
}

}  // namespace
}  // namespace eng::test
