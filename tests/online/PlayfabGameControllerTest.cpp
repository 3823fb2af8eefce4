// The backend controller against the real local backend: the login sequence, the counters, the
// display-name form, scores, cloud replies, and the one-controller rule.
#include "OnlineTestSupport.h"

#include "backend/Crypto.h"
#include "engine/net/NetTestSupport.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <mutex>

namespace online_test {
namespace {

using eng::backend::BackendError;

// Plays whole sessions of a PlayfabGameController against the in-process backend and judges them
// by panels, counters and captured log lines. Each fixture test calls StartServices before it
// builds a controller, because Settle reads the services' HTTP client. SignIn then wakes a
// controller and pumps frames until no call is in flight, so checks after it see the outcome of
// the login and its follow-ups. The panel pointers are shared state that each new controller
// overwrites. Log captures must exist before the action whose lines they are to hold.
class PlayfabGameControllerTest : public OnlineTest {
 protected:
  // Signs in with a fresh controller and waits for every follow-up call.
  PlayfabGameController& SignIn(const std::function<void(PlayfabGameController&)>& configure = {}) {
    // MakeController creates new panel objects on each call and repoints the shared `panels` at
    // them, so after a second sign-in the checks look at the newest controller's panels.
    PlayfabGameController& c = MakeController(panels, configure);
    EXPECT_TRUE(Settle());
    return c;
  }


  // Links a payment account to the signed-in player, as the payment login does.
  void LinkPaymentAccount(PlayfabGameController& c) {
    // The verifier stays here while its SHA-256 hash, in Base64Url, goes out with the
    // authorization request. The verifier itself is sent later with the code, which lets the
    // backend tie the two steps together.
    const std::string verifier = kfb::crypto::RandomToken(32);
    const std::string challenge = kfb::crypto::Base64Url(kfb::crypto::Sha256(verifier));
    // This client blocks until the reply is there and no frames run meanwhile, so the backend has
    // to answer it without the engine's help.
    httplib::Client browser(services->BackendBaseUrl());
    httplib::Params form = {{"client_id", "keepfall"},     {"redirect_uri", "keepfall://zbd-callback"},
                            {"response_type", "code"},     {"scope", "user"},
                            {"code_challenge", challenge}, {"code_challenge_method", "S256"},
                            {"state", "s1"}};
    // The approve form is accepted only with the token of the page it came from, in the form
    // and in the page's cookie.
    const auto page = browser.Get("/payment/v0/oauth2/authorize", form, httplib::Headers{});
    ASSERT_TRUE(page && page->status == 200);
    const std::string marker = "name=\"form_token\" value=\"";
    // The search result is the start of the marker, so its length is added to reach the token,
    // which then runs up to the next double quote.
    const size_t tokenAt = page->body.find(marker) + marker.size();
    const std::string token = page->body.substr(tokenAt, page->body.find('"', tokenAt) - tokenAt);
    form.emplace("form_token", token);
    form.emplace("decision", "approve");
    form.emplace("gamertag", "wheel_winner");
    // The HTTP client keeps no cookies between requests, so the page's cookie is rebuilt by hand
    // from the same token that went into the form.
    const auto res = browser.Post("/payment/v0/oauth2/authorize", {{"Cookie", "kf_payment_form=" + token}}, form);
    // Redirects are not followed by default, which leaves the 302 and its Location header readable
    // here.
    ASSERT_TRUE(res && res->status == 302);
    const std::string location = res->get_header_value("Location");
    // Skips the five characters of "code=" and reads up to the next '&': an address ending in
    // "?code=abc&state=s1" gives "abc".
    const size_t at = location.find("code=") + 5;
    const std::string code = location.substr(at, location.find('&', at) - at);
    // Empty means no reply yet. Both handlers below fill it, so the wait also ends when the call
    // fails.
    std::optional<nlohmann::json> linked;
    c.RunCloudScript(
        "getUserData",
        CloudScriptParameters()
            .Set("client_id", "keepfall")
            .Set("code_verifier", verifier)
            .Set("grant_type", "authorization_code")
            .Set("redirect_uri", "keepfall://zbd-callback")
            .Set("code", code),
        true, [&](const eng::backend::ExecuteCloudScriptResult& r) { linked = nlohmann::json::parse(r.FunctionResult.value_or("null")); },
        [&](const BackendError& e) { linked = e.GenerateErrorReport(); });
    ASSERT_TRUE(PumpUntil([&] { return linked.has_value(); }));
    ASSERT_EQ(linked->value("success", false), true) << linked->dump();
  }

  // Plain pointers that own nothing. A test that needs two controllers' panels at the same time
  // must bring a second Panels of its own.
  Panels panels;
};

// Follows a first login from waking to the last follow-up, with the controller's own follow-up
// hooks replaced by recorders.
TEST_F(PlayfabGameControllerTest, ANewPlayerSignsInWithTheDeviceAndRunsTheFollowUps) {
  eng::LogCapture log;
  StartServices();
  std::vector<std::string> steps;
  // The hooks are set in the configure step, before the object is activated, so no follow-up of
  // the login can run unrecorded.
  PlayfabGameController& c = MakeController(panels, [&](PlayfabGameController& c) {
    c.followUps.GetKelto = [&] { steps.push_back("GetKelto"); };
    c.followUps.GetTopPlayers = [&] { steps.push_back("GetTopPlayers"); };
    c.followUps.GetPlayerLeaderboardData = [&] { steps.push_back("GetPlayerLeaderboardData"); };
    c.followUps.AddKelto = [&](int32_t score, const std::string& type, bool tournament) {
      steps.push_back("AddKelto " + std::to_string(score) + " " + type + (tournament ? " true" : " false"));
    };
  });
  // The panel was created inactive and no frame has run yet, so it was the waking controller that
  // opened it, not the login's reply.
  EXPECT_TRUE(panels.earnSat->ActiveSelf());
  // A single frame, not Settle: the loading canvas has to be seen before the login's reply hides
  // it again.
  engine().RunFrame();
  EXPECT_TRUE(panels.loading->ActiveSelf()) << "the loading canvas shows while the login runs";
  ASSERT_TRUE(Settle());

  const std::string id = services->Client().PlayFabId();
  ASSERT_FALSE(id.empty());
  EXPECT_TRUE(log.Contains("Successfully logged in to PlayFab." + id));
  EXPECT_FALSE(panels.loading->ActiveSelf());
  EXPECT_TRUE(panels.nameForm->ActiveSelf()) << "a player without a display name gets the name form";
  EXPECT_EQ(c.Totalsats, 0);
  EXPECT_EQ(c.satsRedeemed, 0);
  EXPECT_TRUE(log.Contains("Wallet ready: "));  // the createUser reply
  // GetKelto waits for createUser; the others are issued with the login's follow-ups.
  EXPECT_EQ(std::count(steps.begin(), steps.end(), "GetKelto"), 1);
  EXPECT_EQ(std::count(steps.begin(), steps.end(), "GetPlayerLeaderboardData"), 1);
  EXPECT_EQ(std::count(steps.begin(), steps.end(), "AddKelto 1 MyKelto false"), 1);
  // The settings are left at their defaults here; the next test turns the leaderboard on and
  // expects this call.
  EXPECT_EQ(std::count(steps.begin(), steps.end(), "GetTopPlayers"), 0);
  EXPECT_EQ(log.CountAt(eng::LogLevel::Error), 0);

  // The backend knows the player by the device id followed by "1".
  std::optional<std::string> customId;
  services->Client().GetAccountInfo(
      {}, [&](const eng::backend::GetAccountInfoResult& r) { customId = r.AccountInfo.CustomId.value_or("none"); },
      [&](const BackendError&) { customId = "failed"; });
  ASSERT_TRUE(PumpUntil([&] { return customId.has_value(); }));
  EXPECT_EQ(*customId, eng::DeviceId::Get() + "1");
  // The login's custom id is built from the device id, so no captured line may contain it, error
  // reports included.
  for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find(eng::DeviceId::Get()), std::string::npos) << line.text;
}

TEST_F(PlayfabGameControllerTest, TheLeaderboardAndTournamentPanelFollowTheirSettings) {
  struct Case {
    bool wannaUseLeaderboard;
    int32_t showTournamentPanel;
    bool topPlayers, tournamentPanel;
  };
  // The first row shows that the value 1 does nothing while the leaderboard is off. The last shows
  // that the panel wants exactly 1, not just a value other than zero.
  const Case cases[] = {{false, 1, false, false}, {true, 0, true, false}, {true, 1, true, true}, {true, 2, true, false}};
  StartServices();
  for (const Case& k : cases) {
    int topPlayers = 0;
    PlayfabGameController& c = SignIn([&](PlayfabGameController& c) {
      c.WannaUseLeaderboard = k.wannaUseLeaderboard;
      c.ShowTournamentPanel = k.showTournamentPanel;
      c.followUps.GetTopPlayers = [&] { ++topPlayers; };
    });
    EXPECT_EQ(topPlayers, k.topPlayers ? 1 : 0) << k.wannaUseLeaderboard << k.showTournamentPanel;
    EXPECT_EQ(panels.tournament->ActiveSelf(), k.tournamentPanel) << k.wannaUseLeaderboard << k.showTournamentPanel;
    // A controller still alive would make the next one a copy that destroys itself instead of
    // signing in. Its hook also refers to this round's `topPlayers`, so it must go before that
    // variable does.
    engine().DestroyImmediate(c.Owner());
  }
}

// Credits 50 and withdraws 30, which leaves 20 in the total and 30 redeemed, then restarts the
// game twice and compares what the login brings back.
TEST_F(PlayfabGameControllerTest, AReturningPlayerGetsTheCountersFromTheLoginResult) {
  StartServices();
  PlayfabGameController& first = SignIn();
  const std::string id = services->Client().PlayFabId();
  first.AddPoint(50);
  ASSERT_TRUE(Settle());
  LinkPaymentAccount(first);
  const auto paid = Run(first, "withdraw", CloudScriptParameters().Set("amount", 30));
  ASSERT_TRUE(paid && paid->success) << (paid ? paid->data : "no reply");

  // Same day: "hasDayPassed" answers false and the login's "SR" stays. Next day: it is cleared.
  struct Case {
    int64_t advanceSeconds;
    int32_t satsRedeemed;
  };
  // The advances add up on one clock, and the second round starts from what the first left behind.
  // The clock begins at 10:00 UTC, so 86400 seconds lead to 10:00 on the following day.
  for (const Case k : {Case{0, 30}, Case{86400, 0}}) {
    // Ends the session but keeps the data directory and the clock, so the next StartServices finds
    // the same device id and stored player.
    StopSession();
    clock->AdvanceSeconds(k.advanceSeconds);
    // A new capture per round, so the "day has not passed" line of the first round cannot count
    // for the second.
    eng::LogCapture log;
    StartServices();
    PlayfabGameController& again = SignIn();
    EXPECT_EQ(services->Client().PlayFabId(), id) << "the same device signs in to the same player";
    EXPECT_EQ(again.Totalsats, 20);
    EXPECT_EQ(again.satsRedeemed, k.satsRedeemed);
    EXPECT_EQ(log.Contains("A day has not passed yet. "), k.advanceSeconds == 0);
  }
}

// The backend's ticket lasts a day; a game left open longer still gets its calls answered.
TEST_F(PlayfabGameControllerTest, ASessionLeftOpenPastADayStillCreditsTheWheelsSatoshi) {
  StartServices();
  PlayfabGameController& c = SignIn();
  // One second beyond the ticket's day, 86401 in all. The controller stays alive and the test does
  // not sign in again, so the renewal has to happen beneath AddPoint.
  clock->AdvanceSeconds(24 * 3600 + 1);
  c.AddPoint(50);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(c.Totalsats, 50) << "the backend's figure, after signing in again";
}

// Tells the two updates of the counter apart: the controller's own sum first, then the figure read
// back from the backend.
TEST_F(PlayfabGameControllerTest, AddPointShowsTheCreditAtOnceThenTheBackendsFigure) {
  StartServices();
  PlayfabGameController& c = SignIn();
  c.Totalsats = 7;  // a stale local figure, so that the backend's answer is told apart
  c.AddPoint(50);
  // Stops at the first change, since pumping on would let the refresh replace 57 (7 + 50) with the
  // backend's 50 before it is checked.
  ASSERT_TRUE(PumpUntil([&] { return c.Totalsats != 7; }));
  EXPECT_EQ(c.Totalsats, 57);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(c.Totalsats, 50);

  c.Totalsats = 7;
  c.AddPoint(500);  // over the backend's per-call limit: refused, so the first change is the refresh
  // The condition is tested before the first frame, so a credit added by the call itself would
  // show as 507. Seeing 50 first means that the sum waits for the backend to accept.
  ASSERT_TRUE(PumpUntil([&] { return c.Totalsats != 7; }));
  EXPECT_EQ(c.Totalsats, 50);
}

TEST_F(PlayfabGameControllerTest, TheNameFormStaysInTheMenuWhenThePlayerGoesOnWithoutAName) {
  StartServices();
  SignIn();
  ASSERT_TRUE(panels.nameForm->ActiveSelf()) << "a new player is asked for a name";
  // Raises the scene-loaded event by hand with the current scene, which exercises the controller's
  // handler without loading anything.
  engine().OnSceneLoaded.Invoke(scene());
  EXPECT_FALSE(panels.nameForm->ActiveSelf());
}

TEST_F(PlayfabGameControllerTest, TheNameFormRefusesTakenAndInvalidNamesAndClosesOnSuccess) {
  StartServices();
  PlayfabGameController& c = SignIn();
  // Someone else already holds "Aldric".
  eng::backend::BackendClient other(services->Http(), services->Client().Settings());
  eng::backend::LoginWithCustomIDRequest login;
  login.CustomId = "another-device";
  login.CreateAccount = true;
  bool ready = false;
  other.LoginWithCustomID(login, [&](const eng::backend::LoginResult&) {
    // The name is requested inside the login's reply because it needs that session. Neither error
    // handler sets `ready`, so a failure shows as a timeout.
    other.UpdateUserTitleDisplayName({"Aldric"}, [&](const auto&) { ready = true; }, [&](const BackendError&) {});
  }, [&](const BackendError&) {});
  ASSERT_TRUE(PumpUntil([&] { return ready; }));

  struct Case {
    const char* name;
    const char* notice;  // "" = accepted
  };
  // "aldric" collides with "Aldric", so case does not make a name free. "Al" has 2 characters and
  // the knight's name 28. The accepted name must come last, as it closes the form that the other
  // rows need.
  const Case cases[] = {
      {"aldric", "*Name is already exist."},
      {"Al", "*Name must be 3 to 25 characters, with no space at either end."},
      {"Aldric the Unwavering Knight", "*Name must be 3 to 25 characters, with no space at either end."},
      {" Brenna", "*Name must be 3 to 25 characters, with no space at either end."},
      {"Brenna", ""},
  };
  ASSERT_TRUE(panels.nameForm->ActiveSelf());
  for (const Case& k : cases) {
    eng::LogCapture log;
    // Cleared each round so that a notice left by the previous name cannot pass for this one's,
    // and so that an accepted name is seen to write none.
    panels.nameNotice->SetText("");
    panels.nameField->SetText(k.name);
    panels.nameOk->Press();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(panels.nameNotice->GetText(), k.notice) << k.name;
    EXPECT_EQ(panels.nameForm->ActiveSelf(), *k.notice != '\0') << k.name;
    // Of the refused names, the taken one alone is turned down by the backend and logs an error
    // report. The others break the length or space rule and log nothing.
    const bool sent = std::string(k.notice) == "*Name is already exist.";
    EXPECT_EQ(log.CountAt(eng::LogLevel::Error), sent ? 1 : 0) << k.name;  // the error report of a refused name
  }

  // Signed in again, a player with a name is not asked for one.
  engine().DestroyImmediate(c.Owner());
  SignIn();
  EXPECT_FALSE(panels.nameForm->ActiveSelf());
}

TEST_F(PlayfabGameControllerTest, ScoresArePostedToPlayerScoreAndTheBackendKeepsTheBest) {
  StartServices();
  PlayfabGameController& c = SignIn();
  // Reads the player's own entry by asking for one result around the player. An empty board or an
  // error gives no value, which never equals an expected score.
  const auto board = [&] {
    std::optional<int32_t> value;
    bool done = false;
    eng::backend::GetLeaderboardAroundPlayerRequest r;
    r.StatisticName = "PlayerScore";
    r.MaxResultsCount = 1;
    services->GetLeaderboardAroundPlayer(
        r,
        [&](const eng::backend::GetLeaderboardResult& result) {
          if (!result.Leaderboard.empty()) value = result.Leaderboard.front().StatValue;
          done = true;
        },
        [&](const BackendError&) { done = true; });
    EXPECT_TRUE(PumpUntil([&] { return done; }));
    return value;
  };
  eng::LogCapture log;
  c.tournamentType = PlayfabGameController::TournamentType::MONTHLY;  // the statistic stays "PlayerScore"
  c.CheckHighScore(120);
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(log.Contains("Score posted to leaderboard: PlayerScore"));
  EXPECT_EQ(board(), 120);
  // A lower score than the 120 on the board, which must survive it.
  c.CheckHighScore(80);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(board(), 120);

  // The earlier posts left the success line in the capture, which would spoil the check for its
  // absence below.
  log.Clear();
  c.CheckHighScore(-5);  // the script refuses it: nothing is posted
  ASSERT_TRUE(Settle());
  EXPECT_FALSE(log.Contains("Score posted to leaderboard: PlayerScore"));
  // With both lines absent, no post was attempted at all, as opposed to one attempted and refused.
  EXPECT_FALSE(log.Contains("Failed to post score to leaderboard: "));
}

TEST_F(PlayfabGameControllerTest, APostTheBackendRefusesIsLoggedWithTheErrorReport) {
  // Set before StartServices, whose tuning hook copies it into the backend's limits.
  requireEnrolment = true;  // the weekly board takes only scores of paid entries
  StartServices();
  PlayfabGameController& c = SignIn();
  eng::LogCapture log;
  c.PostScoreToLeaderboard(42);
  ASSERT_TRUE(Settle());
  bool found = false;
  // Compares just the start of the line, up to the name of the call, so the wording of the error
  // that follows may change.
  for (const auto& line : log.Lines())
    if (line.text.rfind("Failed to post score to leaderboard: /Client/UpdatePlayerStatistics: ", 0) == 0) found = true;
  EXPECT_TRUE(found);
  EXPECT_FALSE(log.Contains("Score posted to leaderboard: PlayerScore"));
}

TEST_F(PlayfabGameControllerTest, CloudRepliesArriveAsResponseDataAndScriptErrorsAsErrors) {
  StartServices();
  PlayfabGameController& c = SignIn();
  const auto reply = Run(c, "addPoint", CloudScriptParameters().Set("amount", 5));
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->type, "addPoint");
  EXPECT_TRUE(reply->success);
  EXPECT_EQ(reply->DataAsInt32(), 5);

  // Both handlers leave a mark, so the wait ends either way and a wrongly successful reply is
  // noticed at once.
  std::optional<BackendError> error;
  bool succeeded = false;
  c.RunCloudScriptForResponse(
      "noSuchFunction", {}, false, [&](const ResponseData&) { succeeded = true; }, [&](const BackendError& e) { error = e; });
  ASSERT_TRUE(PumpUntil([&] { return error.has_value() || succeeded; }));
  EXPECT_FALSE(succeeded);
  EXPECT_EQ(error->Error, "CloudScriptNotFound");
}

// The real backend never sends these; a scripted server stands in for it after the login.
TEST_F(PlayfabGameControllerTest, AReplyThatCannotBeReadFailsOnlyItsHandlerAndLeavesTheCounters) {
  StartServices();
  PlayfabGameController& c = SignIn();
  // The scripted server runs its handler on a thread of its own while the loop below changes the
  // result, so both sides take this lock.
  std::mutex mutex;
  std::optional<std::string> functionResult;
  eng::test::ScriptedServer scripted;
  scripted.server.Post("/Client/ExecuteCloudScript", [&](const httplib::Request&, httplib::Response& res) {
    std::lock_guard lock(mutex);
    nlohmann::json data = {{"FunctionName", "getPoints"}, {"Revision", 1}};
    // Without a result the field is left out of the reply altogether, which is what the row with
    // nullopt tests.
    if (functionResult) data["FunctionResult"] = nlohmann::json::parse(*functionResult);
    res.set_content(nlohmann::json{{"code", 200}, {"status", "OK"}, {"data", data}}.dump(), "application/json");
  });
  scripted.Start();
  // Changes the address alone, after the login, so the client keeps its session and other settings
  // while its calls go to the scripted server.
  auto settings = services->Client().Settings();
  settings.baseUrl = scripted.Url();
  services->Client().SetSettings(settings);

  struct Case {
    std::optional<std::string> result;
    int32_t totalsats, satsRedeemed;
    bool error;
  };
  // The unreadable rows are trailing text after digits, a number where a string is expected, a
  // value above the 32-bit limit of 2147483647, an array, a bare string and no result. Each must
  // log one error and leave both counters alone.
  const Case cases[] = {
      {R"({"type":"getPoints","success":true,"data":"12x"})", 33, 4, true},
      {R"({"type":"getPoints","success":true,"data":12})", 33, 4, true},
      {R"({"type":"getPoints","success":true,"data":"99999999999"})", 33, 4, true},
      {R"([1,2])", 33, 4, true},
      {R"("getPoints")", 33, 4, true},
      {std::nullopt, 33, 4, true},
      {R"({"type":"getKelto","success":true,"data":"99"})", 33, 4, false},  // another type changes nothing
      {R"({"type":"getsatRedeemed","success":true,"data":"7"})", 33, 7, false},
      {R"({"type":"getPoints","success":true,"data":"250"})", 250, 4, false},
  };
  for (const Case& k : cases) {
    {
      std::lock_guard lock(mutex);
      functionResult = k.result;
    }
    // Known starting values in each round, so that an untouched counter is recognisable and the
    // previous row's figures do not carry over.
    c.Totalsats = 33;
    c.satsRedeemed = 4;
    eng::LogCapture log;
    c.GetPoint();
    ASSERT_TRUE(Settle());
    const std::string what = k.result.value_or("(none)");
    EXPECT_EQ(c.Totalsats, k.totalsats) << what;
    EXPECT_EQ(c.satsRedeemed, k.satsRedeemed) << what;
    EXPECT_EQ(log.CountAt(eng::LogLevel::Error), k.error ? 1 : 0) << what;
    // The call itself was answered with success, so an unreadable result must not be reported as a
    // failed call.
    EXPECT_FALSE(log.Contains("Failed to execute cloud script. Error: ")) << what;
  }
  StopSession();  // closes the client's connections before the scripted server stops
}

// The rule needs no engine, services or controller object, hence a plain test without the fixture.
TEST(DisplayNameRuleTest, CountsCharactersNotBytesAndRefusesControlsAndEdgeSpaces) {
  struct Case {
    std::string name;
    bool valid;
  };
  // Each "é" takes two bytes in UTF-8, so 25 of them fill 50 bytes and still pass, while 26 fail.
  // A byte count would refuse both.
  std::string accents25, accents26;
  for (int i = 0; i < 25; ++i) accents25 += "\xc3\xa9";  // é
  accents26 = accents25 + "\xc3\xa9";
  // Tab and 0x7f are control characters, and 0xc3 followed by "n" is a broken UTF-8 sequence. A
  // hex escape swallows any hex digits after it, so the letter following one here must not be a to
  // f.
  const Case cases[] = {{"abc", true},        {"ab", false},          {"Aldric the Brave", true}, {accents25, true},
                        {accents26, false},    {"Bre\tnna", false},    {"Brenna ", false},         {" Brenna", false},
                        {"Bre\x7fnna", false}, {"Bre\xc3nna", false},  {"", false}};
  for (const Case& k : cases) EXPECT_EQ(PlayfabGameController::IsValidDisplayName(k.name), k.valid) << k.name;
}

// No frames are pumped, so each switch has to take effect within the call or button press itself.
TEST_F(PlayfabGameControllerTest, TheNoticeBoxAndBusyOverlayArePlainSwitches) {
  StartServices();
  PlayfabGameController& c = MakeController(panels);
  c.ShowNotice("Withdraw Success");
  EXPECT_TRUE(panels.notice->ActiveSelf());
  EXPECT_EQ(panels.message->GetText(), "Withdraw Success");
  panels.closeNotice->Press();
  EXPECT_FALSE(panels.notice->ActiveSelf());
  c.SetBusy(true);
  EXPECT_TRUE(panels.busy->ActiveSelf());
  c.SetBusy(false);
  EXPECT_FALSE(panels.busy->ActiveSelf());
  c.OpenWithdrawPanel();
  EXPECT_TRUE(panels.withdraw->ActiveSelf());
}

TEST_F(PlayfabGameControllerTest, OnlyTheFirstControllerLivesAndSignsIn) {
  eng::LogCapture log;
  StartServices();
  PlayfabGameController& first = SignIn();
  EXPECT_EQ(PlayfabGameController::Instance(), &first);
  // The controller has moved its object out of the loaded scene into the persistent one, where a
  // scene change leaves it alive.
  EXPECT_EQ(first.Owner().GetScene(), &engine().PersistentScene());

  // Separate panels keep the first controller's pointers intact while the copy is wired up.
  Panels second;
  PlayfabGameController& copy = MakeController(second);
  // The reference turns false once the object is destroyed. `copy` itself dangles from then on and
  // must not be used after the Settle below.
  eng::Ref<eng::SceneObject> copyObject(&copy.Owner());
  EXPECT_TRUE(second.earnSat->ActiveSelf()) << "a copy still opens its earn panel";
  // Settle runs at least one frame even with no call pending, which gives the copy's destruction
  // time to take place.
  ASSERT_TRUE(Settle());
  EXPECT_FALSE(copyObject) << "the copy destroyed its own object";
  EXPECT_EQ(PlayfabGameController::Instance(), &first);
  int logins = 0;
  // The capture began before the first sign-in, so a login by the copy would raise the count to 2.
  for (const auto& line : log.Lines()) logins += line.text.rfind("Successfully logged in to PlayFab.", 0) == 0;
  EXPECT_EQ(logins, 1);
  std::vector<PlayfabGameController*> alive;
  engine().FindObjectsOfType(alive, true);
  EXPECT_EQ(alive.size(), 1u);
}

}  // namespace
}  // namespace online_test
