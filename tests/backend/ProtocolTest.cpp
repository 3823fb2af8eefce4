// The client protocol over loopback: envelopes, tickets, field checks, names, size limits.
#include "BackendFixture.h"
#include "backend/Crypto.h"
#include "engine/core/Log.h"

namespace kfb::test {
namespace {

// Drives a loopback server through its client calls and checks the JSON envelope of each reply,
// from login and tickets to field checks, names, scripts and rate limits. The fixture starts the
// server before every test, so a test begins with a login and hands the ticket it gets to the
// later calls. Time comes from a manual clock that tests advance themselves, which makes expiry,
// refill and recorded login times exact. Tests on ProtocolTest run once per storage, while
// ProtocolFileTest uses the same fixture directly for what can be seen only in the SQLite file.
// Refusals go through one helper that compares status, name and code together.
class ProtocolFixture : public BackendFixture {
 protected:
  // The base set-up has to come first, since Start() works from what it prepares. A test that
  // needs other limits stops this server, changes options and calls Start() again.
  void SetUp() override {
    BackendFixture::SetUp();
    Start();
  }
  // The HTTP status must be repeated in the body's code, while errorCode carries the separate API
  // number. A missing field falls back to 0 or an empty string, so it fails its comparison instead
  // of throwing.
  void ExpectError(const Reply& r, int http, const std::string& name, int code) {
    EXPECT_EQ(r.http, http) << r.raw;
    EXPECT_EQ(r.body.value("code", 0), http) << r.raw;
    EXPECT_EQ(r.body.value("error", ""), name) << r.raw;
    EXPECT_EQ(r.body.value("errorCode", 0), code) << r.raw;
    EXPECT_FALSE(r.body.value("errorMessage", "").empty()) << r.raw;
  }
};

// Run on each storage.
class ProtocolTest : public OnEachStorage<ProtocolFixture> {};
INSTANTIATE_TEST_SUITE_P(Storage, ProtocolTest, EachStorage(), StorageName);
// What only the SQLite file shows.
using ProtocolFileTest = ProtocolFixture;

// The same request is sent twice. The first creates the player and so has no LastLoginTime, the
// second must find that player by CustomId although CreateAccount is still true.
TEST_P(ProtocolTest, LoginCreatesOnceThenFindsTheSamePlayer) {
  const json request = {{"TitleId", "KEEPF"}, {"CustomId", "device-1"}, {"CreateAccount", true},
                        {"InfoRequestParameters", {{"GetUserVirtualCurrency", true}, {"GetUserAccountInfo", true}}}};
  Reply first = Post("LoginWithCustomID", request);
  ASSERT_EQ(first.http, 200) << first.raw;
  EXPECT_EQ(first.body["status"], "OK");
  const json& d = first.data();
  EXPECT_TRUE(d["NewlyCreated"]);
  EXPECT_FALSE(d.contains("LastLoginTime"));
  const std::string id = d["PlayFabId"];
  EXPECT_EQ(id.size(), 16u);
  // rfind with position 0 can match only at the start, so a result of 0 means the ticket begins
  // with the player's id and a dash.
  EXPECT_EQ(d["SessionTicket"].get<std::string>().rfind(id + "-", 0), 0u);
  EXPECT_EQ(d["InfoResultPayload"]["UserVirtualCurrency"], (json{{"PT", 0}, {"SR", 0}}));
  EXPECT_EQ(d["InfoResultPayload"]["AccountInfo"]["CustomIdInfo"]["CustomId"], "device-1");
  EXPECT_EQ(d["InfoResultPayload"]["UserDataVersion"], 0);

  // Moving the clock separates the two logins: the second still has to report 10:00:00, the time
  // of the first, and not its own 10:01:00. The tickets' issue times differ as well.
  clock->AdvanceSeconds(60);
  Reply second = Post("LoginWithCustomID", request);
  ASSERT_EQ(second.http, 200);
  EXPECT_FALSE(second.data()["NewlyCreated"]);
  EXPECT_EQ(second.data()["PlayFabId"], id);
  EXPECT_EQ(second.data()["LastLoginTime"], "2025-03-05T10:00:00.000Z");
  EXPECT_NE(second.data()["SessionTicket"], d["SessionTicket"]);
}

// CreateAccount is left out here, and leaving it out must count as false: the unknown id is
// refused instead of being registered.
TEST_P(ProtocolTest, LoginWithoutCreateForUnknownIdIsAccountNotFound) {
  ExpectError(Post("LoginWithCustomID", json{{"TitleId", "KEEPF"}, {"CustomId", "nobody"}}), 400, "AccountNotFound", 1001);
}

// A returning login is answered from reads alone: the database sees no commit (its data
// version stays) until the recorded last-login time is an hour old.
TEST_F(ProtocolFileTest, AReturningLoginWritesNothingWithinTheHour) {
  const json request = {{"TitleId", "KEEPF"}, {"CustomId", "returning"}, {"CreateAccount", true},
                        {"InfoRequestParameters", {{"GetUserAccountInfo", true}}}};
  ASSERT_EQ(Post("LoginWithCustomID", request).http, 200);
  // SQLite changes data_version on a connection only when another connection commits. The reader
  // is therefore opened after the creating login and kept open, so that both values come from one
  // connection and can be compared.
  DbReader db(options.dbPath);
  const int64_t version = db.Int("PRAGMA data_version");
  // One second short of the hour: the login must succeed and still report the old time, with
  // nothing written.
  clock->AdvanceSeconds(3599);
  Reply again = Post("LoginWithCustomID", request);
  ASSERT_EQ(again.http, 200) << again.raw;
  EXPECT_FALSE(again.data()["NewlyCreated"]);
  EXPECT_EQ(again.data()["LastLoginTime"], "2025-03-05T10:00:00.000Z");
  EXPECT_EQ(again.data()["InfoResultPayload"]["AccountInfo"]["CustomIdInfo"]["CustomId"], "returning");
  EXPECT_EQ(Post("GetAccountInfo", std::string("{}"), again.data()["SessionTicket"]).http, 200);
  EXPECT_EQ(db.Int("PRAGMA data_version"), version) << "a returning login committed a write";

  // 3599 + 1 = 3600 seconds, the first moment at which a login is recorded again. That login moves
  // the stored time to 11:00:00, which the next one then reports.
  clock->AdvanceSeconds(1);
  ASSERT_EQ(Post("LoginWithCustomID", request).http, 200);
  EXPECT_NE(db.Int("PRAGMA data_version"), version) << "the login an hour on was not recorded";
  EXPECT_EQ(Post("LoginWithCustomID", request).data()["LastLoginTime"], "2025-03-05T11:00:00.000Z");
}

// Tickets are checked by their signature: one the server did not sign, or whose issue time
// was changed, is refused; one signed by another server on the same database is accepted.
TEST_P(ProtocolTest, OnlyTicketsSignedWithTheDatabasesKeyAreAccepted) {
  const Player p = Login("signed");
  // The first dash ends the id. The search must not run from the back, because the Base64url
  // alphabet contains a dash too and the sealed part could be cut in the middle.
  const std::string sealed = p.ticket.substr(p.ticket.find('-') + 1);
  const std::string raw = crypto::FromBase64Url(sealed).value();
  // The sealed part is an 8-byte issue time followed by a 32-byte HMAC-SHA256. The cases below cut
  // and rebuild tickets at these offsets, so a change of layout has to stop the test here.
  ASSERT_EQ(raw.size(), 8u + 32u);
  const std::string stamp = raw.substr(0, 8);
  std::string later = stamp;
  later[5] = static_cast<char>(later[5] + 1);  // about 18 minutes on
  // A random key of the same length as a SHA-256 result, so the first case is a ticket of the
  // right form whose only flaw is the key.
  const std::string otherKey = crypto::RandomBytes(32);
  struct Case {
    const char* what;
    std::string ticket;
  };
  // Each ticket breaks one thing. The signature covers the id, a dash and the stamp, so a changed
  // stamp or a foreign id no longer matches it. Cutting at 39 bytes leaves 8 of stamp and 31 of
  // signature, one byte short. All must get the same answer, so the error doesn't tell which check
  // failed.
  const Case cases[] = {
      {"signed with another key", p.id + "-" + crypto::Base64Url(stamp + crypto::HmacSha256(otherKey, p.id + "-" + stamp))},
      {"issue time moved on", p.id + "-" + crypto::Base64Url(later + raw.substr(8))},
      {"signature cut short", p.id + "-" + crypto::Base64Url(raw.substr(0, 39))},
      {"no signature", p.id + "-" + crypto::Base64Url(stamp)},
      {"not Base64", p.id + "-" + sealed.substr(0, sealed.size() - 1) + "="},
      {"another player's id", "0123456789ABCDEF-" + sealed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectError(Post("GetAccountInfo", std::string("{}"), c.ticket), 401, "InvalidSessionTicket", 1100);
  }

  // A copy of the same options puts the second server on the same database while the first still
  // runs. Port 0 lets the system choose a free port, which Start returns.
  ServerOptions second = options;
  Server other(second);
  const int port = other.Start("127.0.0.1", 0);
  ASSERT_GT(port, 0);
  httplib::Client client("127.0.0.1", port);
  // No CreateAccount is sent, so this login succeeds only if the second server sees the player
  // that the first one created.
  auto res = client.Post("/Client/LoginWithCustomID", json{{"TitleId", "KEEPF"}, {"CustomId", "signed"}}.dump(), "application/json");
  ASSERT_TRUE(res);
  ASSERT_EQ(res->status, 200) << res->body;
  const std::string fromOther = json::parse(res->body)["data"]["SessionTicket"];
  // Post goes to the fixture's own server, which did not issue this ticket and must accept it by
  // the shared key alone.
  EXPECT_EQ(Post("GetAccountInfo", std::string("{}"), fromOther).http, 200);
}

TEST_P(ProtocolTest, BadFieldsAreInvalidParamsNamingTheField) {
  const Player p = Login("fields");
  struct Case {
    const char* method;
    std::string body;
    const char* field;
  };
  // A truncated document and a top-level array have no field to blame and are reported as Body.
  // 4294967296 is 2^32, one more than 32 unsigned bits can hold. The entries inside Statistics are
  // blamed by their own field, Value, not by the list's name.
  const Case cases[] = {
      {"LoginWithCustomID", R"({"CustomId":"a","CreateAccount":true})", "TitleId"},
      {"LoginWithCustomID", R"({"TitleId":"T","CreateAccount":true})", "CustomId"},
      {"LoginWithCustomID", R"({"TitleId":"T","CustomId":42})", "CustomId"},
      {"LoginWithCustomID", R"({"TitleId":"T","CustomId":"a","CreateAccount":"yes"})", "CreateAccount"},
      {"LoginWithCustomID", R"({"TitleId":"T","CustomId":""})", "CustomId"},
      {"LoginWithCustomID", R"({"TitleId":"T","CustomId":)", "Body"},
      {"LoginWithCustomID", R"([1,2])", "Body"},
      {"UpdateUserTitleDisplayName", R"({})", "DisplayName"},
      {"UpdatePlayerStatistics", R"({"Statistics":{}})", "Statistics"},
      {"UpdatePlayerStatistics", R"({"Statistics":[{"StatisticName":"X"}]})", "Value"},
      {"UpdatePlayerStatistics", R"({"Statistics":[{"StatisticName":"X","Value":4294967296}]})", "Value"},
      {"GetLeaderboard", R"({"StatisticName":"PlayerScore"})", "StartPosition"},
      {"GetLeaderboard", R"({"StatisticName":"PlayerScore","StartPosition":0,"MaxResultsCount":101})", "MaxResultsCount"},
      {"GetLeaderboardAroundPlayer", R"({"MaxResultsCount":1})", "StatisticName"},
      {"ExecuteCloudScript", R"({"FunctionParameter":{}})", "FunctionName"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.body);
    // Login is called without a ticket and the other methods with a valid one, so the refusal can
    // only come from the fields.
    Reply r = Post(c.method, c.body, std::string(c.method) == "LoginWithCustomID" ? "" : p.ticket);
    ExpectError(r, 400, "InvalidParams", 1000);
    // errorDetails is keyed by field name, which is how a client finds the input to correct.
    EXPECT_TRUE(r.body["errorDetails"].contains(c.field)) << r.raw;
  }
}

TEST_P(ProtocolTest, EveryCallButLoginNeedsAValidTicketOfItsOwnPlayer) {
  const Player a = Login("ticket-a");
  const Player b = Login("ticket-b");
  // The dash is kept in this part, so that a.id + secretOfB has the form of a real ticket.
  const std::string secretOfB = b.ticket.substr(b.ticket.find('-'));
  for (const char* method : {"GetAccountInfo", "UpdateUserTitleDisplayName", "UpdatePlayerStatistics", "GetLeaderboard",
                             "GetLeaderboardAroundPlayer", "ExecuteCloudScript"}) {
    SCOPED_TRACE(method);
    // An empty object lacks fields that several of these methods require, yet the answer is 401
    // and not InvalidParams: the ticket is checked before the fields. A missing ticket and a bad
    // one have different codes, 1074 and 1100.
    ExpectError(Post(method, std::string("{}")), 401, "NotAuthenticated", 1074);
    ExpectError(Post(method, std::string("{}"), a.id + "-forgedforgedforgedforgedforgedforgedforge"), 401, "InvalidSessionTicket", 1100);
    // B's secret under A's id: the ticket must name its own player.
    ExpectError(Post(method, std::string("{}"), a.id + secretOfB), 401, "InvalidSessionTicket", 1100);
  }
  // The refused attempts made under A's id must not have spoiled A's own ticket.
  EXPECT_EQ(Post("GetAccountInfo", std::string("{}"), a.ticket).http, 200);
}

TEST_P(ProtocolTest, TicketsExpireAndALoginIssuesAFreshOne) {
  const Player p = Login("expiring");
  // A ticket is good while its age is below the lifetime. At lifetime - 1 seconds it passes, and
  // one second later, at exactly the lifetime, it is refused.
  clock->AdvanceSeconds(options.limits.ticketLifetimeSeconds - 1);
  EXPECT_EQ(Post("GetAccountInfo", std::string("{}"), p.ticket).http, 200);
  clock->AdvanceSeconds(1);
  Reply r = Post("GetAccountInfo", std::string("{}"), p.ticket);
  ExpectError(r, 401, "InvalidSessionTicket", 1100);
  // Expiry shares code 1100 with forged tickets, so the message is what tells the two apart here.
  EXPECT_EQ(r.body["errorMessage"], "Session ticket expired");
  const Player again = Login("expiring");
  EXPECT_EQ(again.id, p.id);
  EXPECT_EQ(Post("GetAccountInfo", std::string("{}"), again.ticket).http, 200);
}

// With this header the HTTP status is 200 while the body still says 401. ExpectError can't be
// used, since it requires the two to be equal.
TEST_P(ProtocolTest, ReportErrorAsSuccessKeepsTheRealCodeInTheBody) {
  Reply r = Post("GetAccountInfo", "{}", "", {{"X-ReportErrorAsSuccess", "true"}});
  EXPECT_EQ(r.http, 200);
  EXPECT_EQ(r.body["code"], 401);
  EXPECT_EQ(r.body["error"], "NotAuthenticated");
}

TEST_P(ProtocolTest, OversizedBodiesAreInvalidParams) {
  const Player p = Login("big");
  // Spaces after the closing brace leave the JSON valid, so size is the only thing wrong. The
  // first body is 2 + maxBodyBytes + 1 bytes, 3 over the limit, and the second is a little over 1
  // MiB.
  const std::string padding(options.limits.maxBodyBytes + 1, ' ');
  for (const std::string& body : {std::string("{}") + padding, std::string("{}") + std::string(1 << 20, ' ')}) {
    Reply r = Post("GetAccountInfo", body, p.ticket);
    ExpectError(r, 400, "InvalidParams", 1000);
    EXPECT_TRUE(r.body["errorDetails"].contains("Body"));
  }
  // The counterpart: 102 bytes with the same kind of padding pass, which shows that trailing
  // spaces as such are accepted.
  EXPECT_EQ(Post("GetAccountInfo", std::string("{}") + std::string(100, ' '), p.ticket).http, 200);
}

// No ticket is sent, and the answer is still 404 and not 401, so an unknown method is recognised
// before any ticket is asked for.
TEST_P(ProtocolTest, UnknownPathsGetTheErrorEnvelope) {
  Reply r = Post("LoginWithSteam", std::string("{}"));
  EXPECT_EQ(r.http, 404);
  EXPECT_EQ(r.body["error"], "NotFound");
}

// Characters that hide or disguise a name shown to other players, each inside an otherwise
// good name: C0 and C1 controls, DEL, zero-width and direction characters.
const char* const kHidingCharacters[] = {
    "\x01", "\x7F", "\xC2\x85" /* U+0085 */, "\xC2\xAD" /* soft hyphen */, "\xE2\x80\x8B" /* zero-width space */,
    "\xE2\x80\x8D" /* zero-width joiner */, "\xE2\x81\xA0" /* word joiner */, "\xEF\xBB\xBF" /* U+FEFF */,
    "\xE2\x80\x8F" /* right-to-left mark */, "\xE2\x80\xAE" /* right-to-left override */,
    "\xE2\x81\xA6" /* left-to-right isolate */, "\xD8\x9C" /* Arabic letter mark */,
};

TEST_P(ProtocolTest, NamesShownToOthersRefuseHidingCharacters) {
  const Player p = Login("hiding");
  for (const char* hiding : kHidingCharacters) {
    // The character sits between letters, so trimming the ends of the name could not remove it,
    // and the rest is an acceptable name.
    const std::string name = std::string("Kn") + hiding + "ight";
    // PrintToString escapes the unprintable bytes, without which the failing case could not be
    // recognised in the output.
    SCOPED_TRACE(testing::PrintToString(name));
    Reply display = Post("UpdateUserTitleDisplayName", json{{"DisplayName", name}}, p.ticket);
    ExpectError(display, 400, "InvalidParams", 1000);
    EXPECT_TRUE(display.body["errorDetails"].contains("DisplayName"));
    // The extra braces build a list holding one object. Statistic names follow the same rule as
    // display names, and the refusal names StatisticName.
    Reply stat = Post("UpdatePlayerStatistics", json{{"Statistics", {{{"StatisticName", name}, {"Value", 1}}}}}, p.ticket);
    ExpectError(stat, 400, "InvalidParams", 1000);
    EXPECT_TRUE(stat.body["errorDetails"].contains("StatisticName"));
  }
  // Letters beyond ASCII, including right-to-left scripts, are names like any other.
  for (const char* name : {"\xC3\xA9" "cole", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", "\xE5\x8B\x87\xE8\x80\x85\xE3\x81\x95"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Post("UpdateUserTitleDisplayName", json{{"DisplayName", name}}, p.ticket).http, 200);
    EXPECT_EQ(Post("UpdatePlayerStatistics", json{{"Statistics", {{{"StatisticName", name}, {"Value", 1}}}}}, p.ticket).http, 200);
  }
}

TEST_P(ProtocolTest, DisplayNamesAreValidatedAndUniqueWithoutRegardToCase) {
  const Player a = Login("name-a");
  const Player b = Login("name-b");
  Reply info = Post("GetAccountInfo", std::string("{}"), a.ticket);
  ASSERT_EQ(info.http, 200);
  EXPECT_FALSE(info.data()["AccountInfo"]["TitleInfo"].contains("DisplayName"));

  Reply set = Post("UpdateUserTitleDisplayName", json{{"DisplayName", "Brave Knight"}}, a.ticket);
  ASSERT_EQ(set.http, 200) << set.raw;
  EXPECT_EQ(set.data()["DisplayName"], "Brave Knight");
  EXPECT_EQ(Post("GetAccountInfo", std::string("{}"), a.ticket).data()["AccountInfo"]["TitleInfo"]["DisplayName"], "Brave Knight");
  // B asks for A's name in other letter case. Uniqueness ignores case, although the reply above
  // returns the name in the case it was given.
  ExpectError(Post("UpdateUserTitleDisplayName", json{{"DisplayName", "BRAVE knight"}}, b.ticket), 400, "NameNotAvailable", 1058);
  // Renaming to one's own name, in another case, is fine.
  EXPECT_EQ(Post("UpdateUserTitleDisplayName", json{{"DisplayName", "brave knight"}}, a.ticket).http, 200);

  struct Case {
    std::string name;
    bool valid;
  };
  // Lengths 3 and 25 are accepted, 2 and 26 refused. B takes each valid name in turn, so every
  // accepted case is also a rename.
  const Case cases[] = {{"ab", false},
                        {"abc", true},
                        {std::string(25, 'x'), true},
                        {std::string(26, 'x'), false},
                        {"tab\there", false},
                        {" lead", false},
                        {"\xC3\xA9\xC3\xA9\xC3\xA9", true}};  // three two-byte letters
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reply r = Post("UpdateUserTitleDisplayName", json{{"DisplayName", c.name}}, b.ticket);
    if (c.valid) {
      EXPECT_EQ(r.http, 200) << r.raw;
    } else {
      ExpectError(r, 400, "InvalidParams", 1000);
      EXPECT_TRUE(r.body["errorDetails"].contains("DisplayName"));
    }
  }
  // Bytes that are not UTF-8 never reach the name check: the body is not valid JSON.
  Reply broken = Post("UpdateUserTitleDisplayName", std::string("{\"DisplayName\":\"bad\xC3\"}"), b.ticket);
  ExpectError(broken, 400, "InvalidParams", 1000);
  // Lookup by name ignores case as well: A's name is now stored as "brave knight" and is found by
  // "BRAVE KNIGHT". B is the caller, so the id must be A's and not the ticket holder's.
  Reply byName = Post("GetAccountInfo", json{{"TitleDisplayName", "BRAVE KNIGHT"}}, b.ticket);
  ASSERT_EQ(byName.http, 200);
  EXPECT_EQ(byName.data()["AccountInfo"]["PlayFabId"], a.id);
  EXPECT_FALSE(byName.data()["AccountInfo"].contains("CustomIdInfo"));  // not the caller's to see
  ExpectError(Post("GetAccountInfo", json{{"PlayFabId", "0000000000000000"}}, b.ticket), 400, "AccountNotFound", 1001);
}

TEST_P(ProtocolTest, CloudScriptProblemsAreScriptErrorsInsideASuccessfulReply) {
  const Player p = Login("scripts");
  struct Case {
    json body;
    const char* error;
  };
  // The amounts are a string, a fraction and a missing parameter, each ending as an exception
  // inside the script. The last case has a valid amount of 1 and fails only through its 5000
  // characters of padding.
  const Case cases[] = {
      {{{"FunctionName", "noSuchFunction"}}, "CloudScriptNotFound"},
      {{{"FunctionName", "addPoint"}, {"FunctionParameter", {{"amount", "ten"}}}}, "JavascriptException"},
      {{{"FunctionName", "addPoint"}, {"FunctionParameter", {{"amount", 1.5}}}}, "JavascriptException"},
      {{{"FunctionName", "addPoint"}}, "JavascriptException"},
      {{{"FunctionName", "withdraw"}, {"FunctionParameter", "not an object"}}, "JavascriptException"},
      {{{"FunctionName", "addPoint"}, {"FunctionParameter", {{"amount", 1}, {"pad", std::string(5000, 'x')}}}},
       "CloudScriptFunctionArgumentSizeExceeded"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body.dump().substr(0, 120));
    Reply r = Post("ExecuteCloudScript", c.body, p.ticket);
    // A failing script is not a failed call: HTTP says 200 and the problem stands under
    // data.Error, with no FunctionResult beside it.
    ASSERT_EQ(r.http, 200) << r.raw;
    EXPECT_EQ(r.data()["Error"]["Error"], c.error);
    EXPECT_FALSE(r.data().contains("FunctionResult"));
  }
  EXPECT_EQ(Points(p), 0);  // none of them changed anything
}

TEST_P(ProtocolTest, WalletAndWorldTimeServices) {
  // These services are plain GETs outside the client methods, without ticket or Post. The first
  // address has 0x and 40 hex digits. A short or empty one must get a normal answer of false, not
  // an error status.
  auto exists = [&](const std::string& address) {
    auto res = http->Get(("/wallet/api/user/user-exists?address=" + address).c_str());
    EXPECT_TRUE(res && res->status == 200);
    return json::parse(res->body)["data"]["isUserExists"].get<bool>();
  };
  EXPECT_TRUE(exists("0x52908400098527886E0F7030069857D2E4169EE7"));
  EXPECT_FALSE(exists("0x1234"));
  EXPECT_FALSE(exists(""));

  auto res = http->Get("/worldtime/api/ip");
  ASSERT_TRUE(res && res->status == 200);
  EXPECT_EQ(json::parse(res->body)["datetime"], "2025-03-05T10:00:00.000+00:00");
}

TEST(ProtocolOffsetTest, WorldTimeShowsTheConfiguredOffset) {
  auto dir = TempDir("offset");
  ServerOptions o;
  o.dbPath = (dir / "b.db").string();
  // These milliseconds are 2025-03-05T10:00:00Z. An offset of -330 minutes is -5:30, so the local
  // time shown is 04:30 with the suffix -05:30. A negative offset that is not a whole hour tests
  // both the sign and the minutes.
  o.clock = std::make_shared<ManualClock>(1741168800000);
  o.worldTimeOffsetMinutes = -330;
  Server s(o);
  const int port = s.Start();
  ASSERT_GT(port, 0);
  httplib::Client c("127.0.0.1", port);
  auto res = c.Get("/worldtime/api/ip");
  ASSERT_TRUE(res);
  EXPECT_EQ(json::parse(res->body)["datetime"], "2025-03-05T04:30:00.000-05:30");
  // The server is stopped before its directory is deleted, so the database is no longer in use at
  // that point.
  s.Stop();
  std::filesystem::remove_all(dir);
}

TEST_P(ProtocolTest, PlayerRateLimitAnswers429UntilTimeRefillsTheBucket) {
  // The limits are changed while no server runs and take effect with the next Start().
  server->Stop();
  options.limits.playerRequestsPerSecond = 1;
  options.limits.playerBurst = 3;
  Start();
  const Player p = Login("hasty");
  // The burst of 3 is used up by these calls. The manual clock stands still meanwhile, so nothing
  // refills between them, however slowly the test runs. The login before them has not taken from
  // this allowance.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Post("GetAccountInfo", std::string("{}"), p.ticket).http, 200);
  auto res = http->Post("/Client/GetAccountInfo", {{"X-Authorization", p.ticket}}, "{}", "application/json");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 429);
  EXPECT_EQ(json::parse(res->body)["error"], "APIClientRequestRateLimitExceeded");
  EXPECT_EQ(json::parse(res->body)["errorCode"], 1199);
  EXPECT_EQ(res->get_header_value("Retry-After"), "1");
  // At 1 request per second, one second gives back one request, as Retry-After promised.
  clock->AdvanceSeconds(1);
  EXPECT_EQ(Post("GetAccountInfo", std::string("{}"), p.ticket).http, 200);
}

TEST(ServerStartTest, UnusableDatabaseFailsToStart) {
  ServerOptions o;
  // The parent directory does not exist either, so no database file can be created at this path.
  o.dbPath = "/nonexistent-dir/x/backend.db";
  Server s(o);
  // The capture has to exist before Start() to receive the message that it logs.
  eng::LogCapture quiet;
  EXPECT_EQ(s.Start(), -1);
  EXPECT_TRUE(quiet.Contains("cannot open database"));
}

}  // namespace
}  // namespace kfb::test
