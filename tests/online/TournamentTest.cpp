// Tournaments against the real local backend: the enrolment check and its three screens, the
// entry fee (refused when short, taken once), and the standings with the reset countdown.
#include "OnlineTestSupport.h"

#include "core/GameManager.h"
#include "core/SceneLoader.h"
#include "engine/assets/Template.h"
#include "engine/input/InputSystem.h"
#include "engine/replay/ReplayFile.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/UiTypes.h"
#include "fight/Character.h"
#include "online/FatchData.h"
#include "online/LeaderboardManager.h"
#include "online/LeaderboardPlayerContainer.h"
#include "online/ManagerScripts.h"
#include "online/OnlinePanel.h"
#include "online/TimeManger.h"
#include "online/TournamentRecorder.h"
#include "online/WalletWithdraw.h"

#include <nlohmann/json.hpp>

namespace online_test {
namespace {

using eng::backend::BackendError;
using TournamentType = PlayfabGameController::TournamentType;

// Puts a controller and a standings manager in one scene with a local backend. The device clock
// follows the backend's manual clock, so countdowns and weekly resets move together when a test
// advances it.
class TournamentTest : public OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    // The row template names its components by type, so the UI types have to be registered before
    // the template is loaded.
    eng::RegisterUiTypes();
    // FundKelto adds up to 250 * 400 = 100,000 points in one call and 200,000 for the monthly fee,
    // so both limits are raised to let that through. StartServices applies this hook, so a test
    // that changes it must do so first.
    tuneServer = [](kfb::ServerOptions& o) {
      o.economy.addPointMaxPerCall = 100'000;
      o.economy.addPointMaxPerDay = 10'000'000;
    };
    // The row's text fields refer to its children by name. The trophy starts inactive, so a row
    // shows it only when code switches it on.
    content.Write("row.json", R"({"name": "Row", "components": [{"type": "LeaderboardPlayerContainer",
        "rankText": "Rank", "nameText": "Name", "scoreText": "Score", "rewardImage": "Trophy"}],
      "children": [{"name": "Rank", "components": [{"type": "Text"}]}, {"name": "Name", "components": [{"type": "Text"}]},
                   {"name": "Score", "components": [{"type": "Text"}]}, {"name": "Trophy", "active": false}]})");
    // The global pointer refers to a member of this fixture, which is why TearDown clears it.
    DeviceClock::SetCurrent(&deviceClock);
  }
  void TearDown() override {
    DeviceClock::SetCurrent(nullptr);
    OnlineTest::TearDown();
  }
  TestDeviceClock deviceClock{[this] { return clock->NowMs(); }};

  // The home scene's tournament screens: the controller with its entry texts and leaderboard
  // screen (children 0 standings, 1 short balance, 2 offer), the standings manager (whose own
  // object also has three children), and optionally the wallet.
  PlayfabGameController& Home(bool withWallet) {
    eng::SceneObject& screen = Panel("Leaderboard", nullptr, true);
    // The views are told apart by their index among the children, so the order of creation
    // matters.
    for (const char* child : {"Standings", "ShortBalance", "Offer"}) screenChildren.push_back(&Panel(child, &screen.GetTransform()));
    eng::SceneObject& boardObject = scene().CreateObject("LeaderboardManager");
    // The same three names under a different parent. The two sets are kept apart so that a test
    // can tell whose child was switched.
    for (const char* child : {"Standings", "ShortBalance", "Offer"}) boardChildren.push_back(&Panel(child, &boardObject.GetTransform()));
    board = &boardObject.AddComponent<LeaderboardManager>();
    eng::SceneObject& list = Panel("List", nullptr, true);
    board->leaderboardContainer = &list.GetTransform();
    board->leaderboardScoreUI = eng::TemplateRef(eng::Assets::LoadTemplate("row.json"));
    board->Loading = &Panel("Spinner", nullptr, true);
    board->URankTxt = &Panel("Rank", nullptr, true).AddComponent<eng::Text>();
    board->UScoreTxt = &Panel("Score", nullptr, true).AddComponent<eng::Text>();
    board->daysText = &Panel("Days", nullptr, true).AddComponent<eng::Text>();
    board->HoursText = &Panel("Hours", nullptr, true).AddComponent<eng::Text>();
    board->MinutesText = &Panel("Minutes", nullptr, true).AddComponent<eng::Text>();
    board->SecondsText = &Panel("Seconds", nullptr, true).AddComponent<eng::Text>();
    // The wallet keeps the stored Kelto in step with the backend. The test of the offer and
    // short-balance views leaves it out and writes the stored amount itself.
    if (withWallet) scene().CreateObject("Wallet").AddComponent<WalletWithdraw>();
    PlayfabGameController& c = MakeController(panels, [&](PlayfabGameController& c) {
      c.go_leaderboard = &screen;
      c.lowBalanceText = &Panel("Low", nullptr, true).AddComponent<eng::Text>();
      c.entryFeeText = &Panel("Fee", nullptr, true).AddComponent<eng::Text>();
      c.entryRewardText = &Panel("Reward", nullptr, true).AddComponent<eng::Text>();
      c.winningPrizeText = &Panel("Prize", nullptr, true).AddComponent<eng::Text>();
    });
    // Lets the sign-in and the other start-up requests finish, so tests begin with a known player.
    // It is an EXPECT because a gtest ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(Settle());
    return c;
  }


  // Frames of the simulated clock (no replies to wait for) until `done`, at most 200.
  bool Frames(const std::function<bool()>& done) {
    // The condition is tested before each frame and once more at the end, so it still counts when
    // the last frame fulfils it.
    for (int i = 0; i < 200 && !done(); ++i) engine().RunFrame();
    return done();
  }

  // Kelto bought with fortune-wheel satoshi at the backend's 400 per Kelto.
  void FundKelto(PlayfabGameController& c, int kelto) {
    // Works in batches of at most 250 Kelto, the 100,000 points allowed per call: 500 Kelto take
    // two rounds, 10 Kelto one round of 4,000 points. A failed ASSERT leaves this helper but not
    // the test that called it.
    for (int left = kelto; left > 0; left -= 250) {
      const int sats = std::min(left, 250) * 400;
      ASSERT_TRUE(Run(c, "addPoint", CloudScriptParameters().Set("amount", sats))->success);
      ASSERT_TRUE(Run(c, "conversionToKelto", CloudScriptParameters().Set("satoshi", sats))->success);
    }
  }
  double BackendKelto(PlayfabGameController& c) {
    // Asks the backend directly rather than reading the stored copy. The optional separates "no
    // reply yet" from a balance of 0, and an error becomes -1, which ends the wait and matches no
    // expected balance.
    std::optional<double> kelto;
    c.RunCloudScript(
        "getKelto", {}, false,
        [&](const eng::backend::ExecuteCloudScriptResult& r) { kelto = nlohmann::json::parse(*r.FunctionResult)["data"].get<double>(); },
        [&](const BackendError&) { kelto = -1; });
    EXPECT_TRUE(PumpUntil([&] { return kelto.has_value(); }));
    return *kelto;
  }

  // A second player posting a score to a statistic.
  void OtherPlayer(const std::string& device, const std::string& name, int32_t score) {
    // A client of its own with its own custom id, so the session of the player under test is left
    // alone.
    eng::backend::BackendClient other(services->Http(), services->Client().Settings());
    eng::backend::LoginWithCustomIDRequest login;
    login.CustomId = device;
    login.CreateAccount = true;
    // Login, score and name are sent one after another, each from the reply to the one before.
    // Both the last reply and an error at any step set done. The callbacks hold references to
    // locals, so the function has to wait here before it returns.
    bool done = false;
    other.LoginWithCustomID(
        login,
        [&](const eng::backend::LoginResult&) {
          eng::backend::UpdatePlayerStatisticsRequest post;
          post.Statistics.push_back({"PlayerScore", score, std::nullopt});
          other.UpdatePlayerStatistics(
              post,
              [&](const auto&) {
                // An empty name skips the last request and leaves an account without a display
                // name.
                if (name.empty()) done = true;
                else other.UpdateUserTitleDisplayName({name}, [&](const auto&) { done = true; }, [&](const BackendError&) { done = true; });
              },
              [&](const BackendError&) { done = true; });
        },
        [&](const BackendError&) { done = true; });
    ASSERT_TRUE(PumpUntil([&] { return done; }));
  }

  Panels panels;
  LeaderboardManager* board = nullptr;
  std::vector<eng::SceneObject*> screenChildren, boardChildren;
};

TEST_F(TournamentTest, AnUnpaidPlayerSeesTheOfferOrTheShortBalanceViewByTheStoredKelto) {
  StartServices();
  PlayfabGameController& c = Home(false);
  struct Case {
    float kelto;
    bool shortView, offer;
  };
  // The fee is 10 Kelto: 9.99 is still short and exactly 10 is enough.
  for (const Case k : {Case{9.99f, true, false}, Case{10.0f, false, true}}) {
    // Puts the screen back to the standings view, so what the previous round left visible cannot
    // pass as this round's result.
    for (auto* child : screenChildren) child->SetActive(child == screenChildren[0]);
    eng::KeyValueStore::Instance().SetFloat("kelto", k.kelto);
    c.ShowTournament("weekly");
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(screenChildren[0]->ActiveSelf()) << k.kelto;
    EXPECT_EQ(screenChildren[1]->ActiveSelf(), k.shortView) << k.kelto;
    EXPECT_EQ(screenChildren[2]->ActiveSelf(), k.offer) << k.kelto;
  }
  EXPECT_EQ(c.entryFeeText->GetText(), "Pay 10 Kelto");
  EXPECT_EQ(c.lowBalanceText->GetText(), "10 Kelto\nneeds to participate in tournament");
  EXPECT_EQ(c.winningPrizeText->GetText(), "17000 Satoshi");

  eng::LogCapture log;
  // The calls above asked for the weekly tournament, so a different value is set here to show that
  // the unknown name leaves it alone.
  c.tournamentType = TournamentType::MONTHLY;
  c.ShowTournament("yearly");
  EXPECT_TRUE(log.Contains("Unknown tournament"));
  EXPECT_EQ(c.tournamentType, TournamentType::MONTHLY) << "an unknown name changes nothing";
  // Checked without settling first, because a request sent by the call would still be pending now.
  EXPECT_EQ(services->Http().Pending(), 0) << "and asks nothing";
}

TEST_F(TournamentTest, TheFeeIsRefusedWhenShortTakenOnceWhenPaidAndThenTheStandingsShow) {
  StartServices();
  PlayfabGameController& c = Home(true);
  ASSERT_FLOAT_EQ(WalletWithdraw::StoredKelto(), 1.0f) << "the login credit";
  std::vector<std::pair<bool, std::string>> answers;
  // Records each answer in order, so the test can tell the refusal, the payment and the repeat
  // apart.
  c.onFeeAnswered = [&](bool paid, const std::string& message) { answers.emplace_back(paid, message); };

  c.tournamentType = TournamentType::WEEKLY;
  // The login credit of 1 Kelto is less than the weekly fee of 10, so this payment is refused and
  // the balance stays as it was.
  board->EnrollTournament();
  ASSERT_TRUE(Settle());
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_FALSE(answers[0].first);
  EXPECT_TRUE(panels.notice->ActiveSelf()) << "the refusal is shown";
  EXPECT_EQ(panels.message->GetText(), answers[0].second);
  EXPECT_DOUBLE_EQ(BackendKelto(c), 1.0);

  // Makes 11 Kelto with the login credit. One fee leaves 1, and that has to be the balance after
  // the repeated payment too, although the repeat is also answered as paid.
  FundKelto(c, 10);
  board->EnrollTournament();
  ASSERT_TRUE(Settle());
  board->EnrollTournament();  // a second payment for the same tournament takes nothing
  ASSERT_TRUE(Settle());
  ASSERT_EQ(answers.size(), 3u);
  EXPECT_TRUE(answers[1].first && answers[2].first);
  EXPECT_DOUBLE_EQ(BackendKelto(c), 1.0);
  EXPECT_FLOAT_EQ(WalletWithdraw::StoredKelto(), 1.0f) << "the mirror follows the backend after the fee";

  // Switched on by hand so that hiding it can be seen.
  boardChildren[2]->SetActive(true);
  c.ShowTournament("weekly");
  ASSERT_TRUE(Settle());
  // For an enrolled player it is the standings manager's own children that are switched, not those
  // of the controller's screen.
  EXPECT_TRUE(boardChildren[0]->ActiveSelf());
  EXPECT_FALSE(boardChildren[2]->ActiveSelf());
  // The prize text ends in SATS for an enrolled player, whereas the offer shown to an unpaid one
  // says Satoshi.
  EXPECT_EQ(c.winningPrizeText->GetText(), "17000 SATS");
  EXPECT_TRUE(board->isTimerActive);
}

// A tournament run starts only once the backend has issued it: without an entry the refusal is
// shown and nothing loads; with one, the run is recorded under the player's id on the issued seed.
TEST_F(TournamentTest, ATournamentRunStartsOnlyOnceTheBackendIssuesIt) {
  // The first attempt is made without an entry and the second after paying, with the same recorder
  // and the same scene name, so the entry alone makes the difference.
  StartServices();
  PlayfabGameController& c = Home(false);
  TournamentRecorder recorder;
  eng::InputSystem input;
  // Both systems are locals that the engine holds by pointer, so they are removed again at the end
  // of the test before they go out of scope.
  engine().AddSystem(&recorder);
  engine().AddSystem(&input);
  eng::SceneObject& holder = scene().CreateObject("ManagerScripts");
  holder.AddComponent<ManagerScripts>();

  c.StartTournamentRun("nowhere");
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(panels.notice->ActiveSelf());
  EXPECT_EQ(panels.message->GetText(), "Pay this week's entry fee first");
  // Gives a run that started in spite of the refusal a frame in which to show itself.
  engine().RunFrame();
  EXPECT_FALSE(recorder.Recording());
  EXPECT_FALSE(ManagerScripts::TournamentRun());

  FundKelto(c, 10);
  c.tournamentType = TournamentType::WEEKLY;
  board->EnrollTournament();
  ASSERT_TRUE(Settle());
  eng::LogCapture quiet;  // this test's content has no scene "nowhere"
  c.StartTournamentRun("nowhere");
  ASSERT_TRUE(Settle());
  engine().RunFrame();
  EXPECT_TRUE(recorder.Recording());
  EXPECT_TRUE(ManagerScripts::TournamentRun());
  std::string replay;
  // End does not hand over the recording at once; the bytes are read after one more frame.
  recorder.End([&](std::string bytes) { replay = std::move(bytes); });
  engine().RunFrame();
  eng::replay::ReplayFile run;
  std::string reason;
  ASSERT_TRUE(eng::replay::DecodeReplay(replay, {}, run, reason)) << reason;
  EXPECT_TRUE(run.tournament);
  EXPECT_EQ(run.scene, "nowhere");
  // The replay names the player by the signed-in account's id, not by a display name.
  EXPECT_EQ(run.player, services->Client().PlayFabId());
  EXPECT_EQ(run.frames, 1) << "from the frame after the start to the frame it ended in";
  engine().RemoveSystem(&input);
  engine().RemoveSystem(&recorder);
}

// A replay carries the settings its run started from, never a payment login in flight.
TEST_F(OnlineTest, AReplaysSettingsLeaveOutTheLoginInFlight) {
  auto& store = eng::KeyValueStore::Instance();
  store.SetString("verifier", "pkce-verifier-secret");
  store.SetString("state", "oauth-state-secret");
  store.SetString("name", "Brenna");
  // ReadDataFiles works from the saved files, so the values have to be written out first.
  ASSERT_TRUE(store.Save());
  std::string settings;
  for (const auto& [name, bytes] : TournamentRecorder::ReadDataFiles())
    if (name == eng::KeyValueStore::kDefaultName) settings = bytes;
  // Without this check, an empty text would pass the two searches below that expect to find
  // nothing.
  ASSERT_FALSE(settings.empty());
  // Shows that ordinary settings are kept and that only the login values are left out.
  EXPECT_NE(settings.find("Brenna"), std::string::npos);
  EXPECT_EQ(settings.find("pkce-verifier-secret"), std::string::npos);
  EXPECT_EQ(settings.find("oauth-state-secret"), std::string::npos);
  EXPECT_EQ(store.GetString("verifier"), "pkce-verifier-secret") << "the device keeps its own";
}

// The offer's authored swaps: Play in place of Pay once paid, Pay back for the next week's offer.
TEST_F(TournamentTest, TheOfferSwapsPayForPlayWhenPaidAndBackForTheNextWeek) {
  // Wraps the fixture's hook instead of replacing it, so the raised point limits that FundKelto
  // needs still apply. The old function is captured by copy, since the member is being
  // overwritten.
  tuneServer = [fixture = tuneServer](kfb::ServerOptions& o) {
    fixture(o);
    o.limits.ticketLifetimeSeconds = 30 * 86400;  // one session across the week
  };
  StartServices();
  PlayfabGameController& c = Home(true);
  eng::SceneObject& pay = Panel("Pay", &screenChildren[2]->GetTransform(), true);
  eng::SceneObject& play = Panel("Play", &screenChildren[2]->GetTransform(), false);
  pay.AddComponent<OnlinePanel>();
  play.AddComponent<OnlinePanel>();
  // Builds a list that shows one object and hides the other. The calls name the component and its
  // method as text, which is why both buttons carry an OnlinePanel.
  const auto swap = [](eng::SceneObject& show, eng::SceneObject& hide) {
    eng::ActionList list;
    list.calls.push_back({&show, "OnlinePanel", "Show", {}});
    list.calls.push_back({&hide, "OnlinePanel", "Hide", {}});
    return list;
  };
  // The two lists are mirror images: the offer brings Pay back, and a paid fee brings Play.
  c.onTournamentOffer = swap(pay, play);
  c.onTournamentFeePaid = swap(play, pay);
  const auto offer = [&] {
    WalletWithdraw::Instance()->GetKelto();  // the offer goes by the mirrored balance
    ASSERT_TRUE(Settle());
    c.ShowTournament("weekly");
    EXPECT_TRUE(Settle());
    EXPECT_TRUE(screenChildren[2]->ActiveSelf()) << "the offer";
  };

  // With the login credit this makes 21 Kelto. The first fee leaves 11, still enough for the
  // second week to show the offer and not the short-balance view.
  FundKelto(c, 20);
  play.SetActive(true);  // left over from an earlier week
  offer();
  EXPECT_TRUE(pay.ActiveSelf());
  EXPECT_FALSE(play.ActiveSelf());
  board->EnrollTournament();
  ASSERT_TRUE(Settle());
  EXPECT_FALSE(pay.ActiveSelf());
  EXPECT_TRUE(play.ActiveSelf());

  clock->AdvanceSeconds(7 * 86400);  // past the weekly reset: not enrolled any more
  // Hidden by hand, so the next check has to open the offer again.
  screenChildren[2]->SetActive(false);
  offer();
  EXPECT_TRUE(pay.ActiveSelf());
  EXPECT_FALSE(play.ActiveSelf());
}

TEST_F(TournamentTest, TheMonthlyFeeIs500AndTheEnrolmentReplySwitchesBackToWeekly) {
  StartServices();
  PlayfabGameController& c = Home(true);
  // Makes 501 Kelto with the login credit, so 1 is left only if the monthly fee of 500 was taken.
  FundKelto(c, 500);
  // Sets the type at once and sends the enrolment check; the reply, which comes later, is what
  // sets the type back to weekly.
  c.ShowTournament("monthly");
  EXPECT_EQ(c.tournamentType, TournamentType::MONTHLY);
  board->EnrollTournament();  // sent before the enrolment reply: still the monthly fee
  ASSERT_TRUE(Settle());
  EXPECT_EQ(c.tournamentType, TournamentType::WEEKLY);
  EXPECT_DOUBLE_EQ(BackendKelto(c), 1.0);
  // Each tournament has its own entry: paying for "Monthly" does not enrol the player in the
  // weekly "PlayerScore".
  EXPECT_TRUE(Run(c, "isEnrolledInTournament", CloudScriptParameters().Set("leaderBoard", "Monthly"))->success);
  EXPECT_FALSE(Run(c, "isEnrolledInTournament", CloudScriptParameters().Set("leaderBoard", "PlayerScore"))->success);
}

TEST_F(TournamentTest, TheStandingsShowRanksNamesTheTrophyAndTheCountdownToTheWeeklyReset) {
  StartServices();
  PlayfabGameController& c = Home(false);
  // The scores 30, 50 and 40 are posted out of order, so the ranks 1 to 3 must come from sorting.
  // The player under test ends up second.
  OtherPlayer("device-aldric", "Aldric", 30);
  OtherPlayer("device-nameless", "", 50);
  c.PostScoreToLeaderboard(40);
  ASSERT_TRUE(Settle());
  const std::string me = services->Client().PlayFabId();

  c.tournamentType = TournamentType::WEEKLY;
  board->GetPlayerLeaderboardData();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(board->URankTxt->GetText(), "2.");
  EXPECT_EQ(board->UScoreTxt->GetText(), "40");
  EXPECT_FALSE(board->Loading->ActiveSelf());
  eng::Transform& list = *board->leaderboardContainer;
  ASSERT_EQ(list.ChildCount(), 3u);
  struct Row {
    std::string rank, score;
    bool trophy;
  };
  const Row rows[] = {{"1", "50", true}, {"2", "40", false}, {"3", "30", false}};
  for (size_t i = 0; i < 3; ++i) {
    auto* row = list.GetChild(i)->Owner().GetComponent<LeaderboardPlayerContainer>();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->rank(), rows[i].rank);
    EXPECT_EQ(row->score(), rows[i].score);
    EXPECT_EQ(row->rewardImage->ActiveSelf(), rows[i].trophy) << i;
    // The first two rows belong to accounts without a display name. Such a row shows the player
    // id, which is also the name of the row's object.
    if (i < 2) {
      EXPECT_EQ(row->userName(), list.GetChild(i)->Owner().Name()) << "no display name: the player id it is named after";
    }
  }
  EXPECT_EQ(list.GetChild(1)->Owner().Name(), me);
  EXPECT_EQ(list.GetChild(2)->Owner().GetComponent<LeaderboardPlayerContainer>()->userName(), "Aldric");

  // Wednesday 10:00 UTC to Monday 00:00 UTC, shown as soon as the entry arrives, not a second later.
  ASSERT_TRUE(board->timer.has_value());
  // Four days and 14 hours are 110 hours, or 396,000 seconds.
  EXPECT_EQ(*board->timer, ((4 * 24 + 14) * 60) * 60);
  EXPECT_EQ(board->daysText->GetText(), "04 :");
  EXPECT_EQ(board->HoursText->GetText(), "14 :");
  EXPECT_EQ(board->MinutesText->GetText(), "00 :");
  EXPECT_EQ(board->SecondsText->GetText(), "00");
  // 61 seconds less than 4 days 14:00:00 is 4 days 13:58:59, hence 58 minutes and 59 seconds
  // below.
  clock->AdvanceSeconds(61);
  eng::Time::SetTimeScale(0);  // the countdown runs on while the game is paused
  const std::string before = board->SecondsText->GetText();
  // The labels do not follow the clock at once, so frames are run until the seconds change.
  ASSERT_TRUE(Frames([&] { return board->SecondsText->GetText() != before; }));
  EXPECT_EQ(board->MinutesText->GetText(), "58 :");
  EXPECT_EQ(board->SecondsText->GetText(), "59");

  // Another tournament's standings do not show this one's countdown while their entry comes.
  c.tournamentType = TournamentType::DAILY;
  board->GetPlayerLeaderboardData();
  // Checked before settling: the old countdown is cleared by the call itself, not by the reply.
  EXPECT_FALSE(board->timer.has_value());
  EXPECT_EQ(board->daysText->GetText(), "-- :");
  ASSERT_TRUE(Settle());
  c.tournamentType = TournamentType::WEEKLY;

  // Fetching again replaces the rows instead of adding to them.
  board->GetTopPlayers();
  ASSERT_TRUE(Settle());
  engine().RunFrame();
  EXPECT_EQ(list.ChildCount(), 3u);
}

TEST_F(TournamentTest, APlayerOutsideTheBoardStillGetsTheListButNoCountdown) {
  StartServices();
  PlayfabGameController& c = Home(false);
  // Another player has a score and the player under test has none, so the list holds one row and
  // no entry of their own.
  OtherPlayer("device-aldric", "Aldric", 30);
  c.tournamentType = TournamentType::WEEKLY;
  eng::LogCapture log;
  board->GetPlayerLeaderboardData();
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(log.Contains("Player data not found in the leaderboard"));
  EXPECT_EQ(board->leaderboardContainer->ChildCount(), 1u);
  // A second and a half of frames, enough time for a countdown started by mistake to show.
  for (int i = 0; i < 90; ++i) engine().RunFrame();
  EXPECT_FALSE(board->timer.has_value());
  EXPECT_EQ(board->daysText->GetText(), "-- :");
  EXPECT_EQ(board->URankTxt->GetText(), "");
}

TEST_F(TournamentTest, TheMenuHeaderShowsTheBalancesAndItsTournamentButtonOpensTheCheck) {
  StartServices();
  PlayfabGameController& c = Home(true);
  ASSERT_TRUE(Run(c, "addPoint", CloudScriptParameters().Set("amount", 70))->success);
  c.GetPoint();
  ASSERT_TRUE(Settle());
  // Created outside the live scene and made live only when the text fields are assigned, so the
  // header never runs with half of them set.
  eng::SceneObject& object = scene().CreateObject("Header", nullptr, false);
  auto& header = object.AddComponent<FatchData>();
  header.kelto = &Panel("Kelto", nullptr, true).AddComponent<eng::Text>();
  header.sats = &Panel("Sats", nullptr, true).AddComponent<eng::Text>();
  header.tutorailPanel = &Panel("Hint");
  header.daysText = &Panel("D", nullptr, true).AddComponent<eng::Text>();
  header.HoursText = &Panel("H", nullptr, true).AddComponent<eng::Text>();
  header.MinutesText = &Panel("M", nullptr, true).AddComponent<eng::Text>();
  header.SecondsText = &Panel("S", nullptr, true).AddComponent<eng::Text>();
  scene().MakeLive(object);
  engine().RunFrame();
  // The stored Kelto is shown with two decimals, here the login credit of 1.
  EXPECT_EQ(header.kelto->GetText(), "1.00");
  EXPECT_EQ(header.sats->GetText(), "70");

  // The value 1 stands for a first visit that is still to come; opening the tournament shows the
  // hint and moves the value on to 2.
  eng::KeyValueStore::Instance().SetInt("TutorailData", 1);
  header.OpenTournament();
  EXPECT_TRUE(header.tutorailPanel->ActiveSelf()) << "the first visit shows the hint";
  EXPECT_EQ(eng::KeyValueStore::Instance().GetInt("TutorailData"), 2);
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(screenChildren[1]->ActiveSelf()) << "1 Kelto: the short-balance view";

  // The countdown comes with the player's own entry on the board, so a score has to be posted
  // before the header has one to copy.
  c.PostScoreToLeaderboard(5);
  ASSERT_TRUE(Settle());
  board->GetPlayerLeaderboardData();
  ASSERT_TRUE(Settle());
  // The header takes over the countdown in its own time, so frames are run until it appears.
  ASSERT_TRUE(Frames([&] { return header.daysText->GetText() == "04 :"; })) << "the header copies the countdown";
  EXPECT_EQ(header.SecondsText->GetText(), "00");
}

}  // namespace
}  // namespace online_test

namespace online_test {
namespace {

// The play buttons choose the kind of run through the menu holder (a tournament run only once
// the backend issues it), and going home from a run ends the holder.
TEST_F(OnlineTest, ThePlayButtonsSetTheTournamentFlagAndGoingHomeEndsTheHolder) {
  eng::LogCapture quiet;  // no save manager, and the home scene is not in this test's content
  eng::SceneObject& holder = scene().CreateObject("ManagerScripts");
  holder.AddComponent<ManagerScripts>();
  eng::SceneObject& buttons = scene().CreateObject("Play");
  SceneLoader& loader = buttons.AddComponent<SceneLoader>();
  loader._sceneName = "nowhere";
  eng::SceneObject& gameObject = scene().CreateObject("GameManager");
  GameManager& game = gameObject.AddComponent<GameManager>();
  OnlineRunMode runMode;  // as the game's registration installs it
  // Installed as a pointer to a local, so it is taken away again before the test ends.
  RunMode::SetCurrent(&runMode);
  engine().RunFrame();

  // Not signed in: the tournament run is never issued, so it does not start.
  loader.PlayTournament();
  EXPECT_FALSE(ManagerScripts::TournamentRun());
  // The refused run must not have asked for a scene load either.
  EXPECT_FALSE(eng::Engine::Instance().SceneLoadPending());
  // Sets the flag by hand, as an issued run would, and reads it back both from the holder and
  // through the run mode.
  runMode.SetTournamentRun(true);
  EXPECT_TRUE(ManagerScripts::TournamentRun());
  EXPECT_TRUE(runMode.TournamentRun());
  // An ordinary run clears the flag that an earlier tournament run may have left.
  loader.PlayGame();
  EXPECT_FALSE(ManagerScripts::TournamentRun());
  // Set once more, so that its disappearance after going home is due to the holder's end and not
  // to PlayGame.
  runMode.SetTournamentRun(true);

  game.GoHome();
  // The holder is gone only after a frame has run, not straight after GoHome.
  engine().RunFrame();
  EXPECT_EQ(ManagerScripts::instance(), nullptr);
  EXPECT_FALSE(runMode.TournamentRun()) << "no holder, no tournament";
  // The flag lives in the holder, so setting it without one has no effect and does not fail.
  runMode.SetTournamentRun(true);
  EXPECT_FALSE(runMode.TournamentRun());
  RunMode::SetCurrent(nullptr);
}

}  // namespace
}  // namespace online_test
