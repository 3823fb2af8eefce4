// Game over, revive, summary and the tournament clock, with the simulated ad network and the
// real local backend for the tournament's score.
#include "online/OnlineTestSupport.h"

#include "core/GameManager.h"
#include "engine/audio/Audio.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "online/LeaderboardManager.h"
#include "online/ManagerScripts.h"
#include "online/WalletWithdraw.h"
#include "online/admanager.h"
#include "progression/run/SummaryTracker.h"
#include "ui/UIPanel.h"
#include "ui/UIPanelsManager.h"
#include "ui/gameover/GameOverPanel.h"
#include "ui/gameover/SummaryPanel.h"
#include "ui/gameover/Time_Manager.h"

#include <nlohmann/json.hpp>

namespace online_test {
namespace {

using Bravik::UI::UIPanel;
using eng::backend::BackendError;

// Adds a panel stack and a game manager to the online fixture, plus builders for the screens of a
// finished run. The builders create objects inactive, wire them and then make them live, so
// components wake with their references set.
class GameOverTest : public OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    // Player data is reached through a static and can outlast a scene, so it is dropped before the
    // manager is created and again in TearDown.
    GameManager::ForgetPlayerData();
    scene().CreateObject("Panels").AddComponent<Bravik::UI::UIPanelsManager>();
    eng::LogCapture quiet;  // no save manager in these scenes
    eng::SceneObject& object = scene().CreateObject("GameManager", nullptr, false);
    game = &object.AddComponent<GameManager>();
    scene().MakeLive(object);
  }
  void TearDown() override {
    OnlineTest::TearDown();
    GameManager::ForgetPlayerData();
    // The listener volume belongs to a singleton and the end of a tournament run sets it to 0.
    // Restoring 1 keeps that from leaking into later tests.
    eng::Audio::Instance().SetListenerVolume(1);
  }

  // Returns the panel while its object is still inactive, so the caller can add its own screen
  // component. The caller must then make the object live, which is why it is handed back through
  // the second parameter.
  UIPanel& MakePanel(const std::string& name, eng::SceneObject*& object) {
    object = &scene().CreateObject(name, nullptr, false);
    auto& canvas = object->AddComponent<eng::Canvas>();
    object->AddComponent<eng::GraphicRaycaster>();
    eng::SceneObject& container = scene().CreateObject(name + "Content", &object->GetTransform(), false);
    UIPanel& panel = object->AddComponent<UIPanel>();
    panel._canvases.emplace_back(&canvas);
    panel._containers.emplace_back(&container);
    return panel;
  }

  // Leaves gameOverPanel pointing at the newest panel, and runs one frame so that the screen has
  // started before a test uses it.
  GameOverPanel& MakeGameOver() {
    eng::SceneObject* object = nullptr;
    gameOverPanel = &MakePanel("GameOver", object);
    auto& screen = object->AddComponent<GameOverPanel>();
    screen._adsButton = &Panel("AdsButton", &object->GetTransform(), true).AddComponent<eng::Button>();
    screen._exitButton = &Panel("ExitButton", &object->GetTransform(), true).AddComponent<eng::Button>();
    scene().MakeLive(*object);
    engine().RunFrame();
    return screen;
  }

  // Both networks get the same fill and fail values, so the outcome of a case does not depend on
  // which one serves the video. The 12 frames, 0.2 seconds at 60 frames a second, give them time
  // to load before the ad manager is used.
  admanager& MakeAds(float fill, float fail) {
    eng::SceneObject& object = scene().CreateObject("Ads", nullptr, false);
    auto& ads = object.AddComponent<admanager>();
    ads.admobNetwork = {fill, fail, 0.1f, 1, 1};
    ads.vendorNetwork = {fill, fail, 0.1f, 1, 2};
    scene().MakeLive(object);
    Frames(12);
    return ads;
  }

  // The tracker and its kill count exist before the summary wakes. The tracker member is replaced
  // on each call, so a test that builds several summaries destroys the old pair first.
  SummaryPanel& MakeSummary(int32_t kills) {
    tracker = &scene().CreateObject("Tracker").AddComponent<SummaryTracker>();
    tracker->SetKills(kills);
    eng::SceneObject* object = nullptr;
    MakePanel("Summary", object);
    auto& summary = object->AddComponent<SummaryPanel>();
    summary._dungeonLevel = &Panel("Level", &object->GetTransform(), true).AddComponent<eng::Text>();
    summary._kills = &Panel("Kills", &object->GetTransform(), true).AddComponent<eng::Text>();
    summary._goldReward = &Panel("Gold", &object->GetTransform(), true).AddComponent<eng::Text>();
    summary._TotalScore = &Panel("Score", &object->GetTransform(), true).AddComponent<eng::Text>();
    summary.title = &Panel("Title", &object->GetTransform(), true).AddComponent<eng::Text>();
    summary.Totalscorepanel = &Panel("ScorePanel", &object->GetTransform(), true);
    scene().MakeLive(*object);
    return summary;
  }

  // The tournament flag is set before the holder wakes. The holder is then found through
  // ManagerScripts::instance(), so callers need not pass it on.
  ManagerScripts& Holder(bool tournament) {
    eng::SceneObject& object = scene().CreateObject("ManagerScripts", nullptr, false);
    auto& holder = object.AddComponent<ManagerScripts>();
    holder.IsTurnament = tournament;
    scene().MakeLive(object);
    return holder;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine().RunFrame();
  }

  GameManager* game = nullptr;
  UIPanel* gameOverPanel = nullptr;
  SummaryTracker* tracker = nullptr;
};

TEST_F(GameOverTest, TheReviveIsOfferedWithinTheTriesAndGrantedOnlyByACompletedVideo) {
  ASSERT_NE(GameManager::PlayerData(), nullptr);
  struct Case {
    const char* what;
    float fill, fail;
    bool skip;
    bool revived;
  };
  // Fill 1 with fail 1 is a video that is available but breaks, while fill 0 means there is none
  // to show. The revive button is on offer in all four cases; just the result of pressing it
  // differs.
  const Case cases[] = {{"video watched", 1, 0, false, true},
                        {"video skipped", 1, 0, true, false},
                        {"video failed", 1, 1, false, false},
                        {"no video to show", 0, 0, false, false}};
  eng::LogCapture adLog;
  for (const Case& k : cases) {
    // GameOver raises the death count to 1, which is still within the single try. Without this
    // reset the second case would count 2 and offer no revive.
    GameManager::PlayerData()->SetDeaths(0);
    admanager& ads = MakeAds(k.fill, k.fail);
    GameOverPanel& screen = MakeGameOver();
    game->GameOver();
    EXPECT_TRUE(gameOverPanel->Open()) << k.what;
    EXPECT_TRUE(screen.CanRevive()) << k.what << ": deaths 1 <= tries 1";
    EXPECT_TRUE(screen._adsButton->Owner().ActiveSelf()) << k.what;
    screen._adsButton->Press();
    // A frame passes between the press and the skip, so that the video is on screen when it is
    // skipped.
    if (k.skip) {
      engine().RunFrame();
      ads.SkipAd();
    }
    // 70 frames are a little over one second, enough for the video to end and its result to reach
    // the game.
    Frames(70);
    EXPECT_EQ(game->IsGameOver(), !k.revived) << k.what;
    EXPECT_EQ(gameOverPanel->Open(), !k.revived) << k.what;
    // Both objects go at once, so the next case starts with its own panel and ad manager and not
    // with leftovers.
    engine().DestroyImmediate(screen.Owner());
    engine().DestroyImmediate(ads.Owner());
  }

  // A second death uses up the single try.
  GameManager::PlayerData()->SetDeaths(1);
  // This ad manager can serve a video without failing, so a refused revive below must come from
  // the death count, now 2 against 1 try.
  MakeAds(1, 0);
  GameOverPanel& screen = MakeGameOver();
  game->GameOver();
  EXPECT_FALSE(screen.CanRevive());
  EXPECT_FALSE(screen._adsButton->Owner().ActiveSelf());
  // Called directly because the button is hidden: Revive has to check the tries itself and not
  // rely on the button.
  screen.Revive();
  Frames(70);
  EXPECT_TRUE(game->IsGameOver()) << "no revive past the tries";
  // Closed by hand, so the last check can tell whether the next GameOver opens the panel again.
  screen.Close();

  // The clock ends a tournament run (killing the hero); its summary is the end screen.
  GameManager::PlayerData()->SetDeaths(0);
  Holder(true);
  // With deaths back at 0 a revive would be within the tries, so it is the tournament flag that
  // keeps the panel shut.
  game->GameOver();
  EXPECT_FALSE(gameOverPanel->Open());
}

TEST_F(GameOverTest, TheSummaryShowsTheRunAndCreditsItsGoldOnce) {
  struct Case {
    bool tournament;
    const char* title;
  };
  for (const Case k : {Case{false, "Game Over"}, Case{true, "Time's Up!!"}}) {
    GameManager::ForgetPlayerData();
    {
      eng::LogCapture quiet;  // no save manager
      // Fresh player data for each case keeps the gold paid in the first from affecting the
      // second.
      game->GeneratePlayerData();
    }
    // With the key deleted, the default of -1 read further down proves that a normal run writes no
    // score.
    eng::KeyValueStore::Instance().DeleteKey("Score");
    ManagerScripts& holder = Holder(k.tournament);
    SummaryPanel& summary = MakeSummary(5);
    // Read before Refresh, because showing the summary is also what pays the reward.
    const int32_t gold = GameManager::PlayerData()->Gold();
    summary.Refresh();
    EXPECT_EQ(summary._kills->GetText(), "5");
    EXPECT_EQ(summary._dungeonLevel->GetText(), "0");
    EXPECT_EQ(summary._goldReward->GetText(), "5");  // 5 kills at 1 gold, no dungeon level
    // The score is kills plus gold earned, here 5 + 5, as the dungeon level is 0.
    EXPECT_EQ(summary.Score, 10);
    EXPECT_EQ(summary.title->GetText(), k.title);
    EXPECT_EQ(summary.Totalscorepanel->ActiveSelf(), k.tournament);
    EXPECT_EQ(eng::KeyValueStore::Instance().GetInt("Score", -1), k.tournament ? 10 : -1);
    if (k.tournament) {
      EXPECT_EQ(summary._TotalScore->GetText(), "10");
    }
    EXPECT_EQ(GameManager::PlayerData()->Gold(), gold + 5);
    summary.Finish();
    EXPECT_EQ(GameManager::PlayerData()->Gold(), gold + 5) << "leaving does not pay the reward again";
    EXPECT_FLOAT_EQ(eng::Audio::Instance().ListenerVolume(), 1.0f);
    // The holder is looked up one frame after Finish, so its removal does not have to be
    // immediate.
    engine().RunFrame();
    EXPECT_EQ(ManagerScripts::instance(), nullptr) << "leaving the run ends the menu holder";
    (void)holder;
    engine().DestroyImmediate(summary.Owner());
    engine().DestroyImmediate(tracker->Owner());
  }
}

// The two screens are given no reference to each other. The exit button reaches the summary
// through SummaryPanel::Instance(), so a summary must be live before the button is pressed.
TEST_F(GameOverTest, LeavingFromTheGameOverScreenGoesThroughTheSummary) {
  {
    eng::LogCapture quiet;
    game->GeneratePlayerData();
  }
  SummaryPanel& summary = MakeSummary(4);
  GameOverPanel& screen = MakeGameOver();
  // Taken before the run ends, so the final check covers the whole way out: 4 kills pay 4 gold
  // once.
  const int32_t gold = GameManager::PlayerData()->Gold();
  game->GameOver();
  ASSERT_TRUE(gameOverPanel->Open());
  ASSERT_EQ(SummaryPanel::Instance(), &summary);
  ASSERT_TRUE(screen._exitButton->IsInteractable());
  screen._exitButton->Press();
  EXPECT_FALSE(gameOverPanel->Open());
  EXPECT_TRUE(summary.Owner().GetComponent<UIPanel>()->Open());
  EXPECT_EQ(summary._kills->GetText(), "4");
  EXPECT_EQ(GameManager::PlayerData()->Gold(), gold + 4);
}

TEST(TournamentClock, ShowsTheRemainingTimePlusOneSecond) {
  // One second is added and the fraction dropped: 119.98 becomes 120.98 and shows 02:00, and 0.5
  // becomes 1.5 and shows 00:01. The whole value 59.0 shows 01:00, which rounding up would not
  // give. The display therefore does not read 00:00 while time remains.
  const std::pair<float, const char*> cases[] = {{119.98f, "02:00"}, {0.5f, "00:01"}, {59.0f, "01:00"}, {61.5f, "01:02"}};
  for (const auto& [remaining, text] : cases) EXPECT_EQ(Time_Manager::Format(remaining), text) << remaining;
}

class TournamentRunTest : public GameOverTest {
 protected:
  // Asks for a single entry around the player and waits for the answer. An empty board and a
  // backend error both give nullopt, so a caller cannot tell them apart.
  std::optional<int32_t> PostedScore() {
    std::optional<int32_t> value;
    bool done = false;
    eng::backend::GetLeaderboardAroundPlayerRequest request;
    request.StatisticName = "PlayerScore";
    request.MaxResultsCount = 1;
    services->GetLeaderboardAroundPlayer(
        request,
        [&](const auto& r) {
          if (!r.Leaderboard.empty()) value = r.Leaderboard[0].StatValue;
          done = true;
        },
        [&](const BackendError&) { done = true; });
    // The callbacks write to locals by reference, so the function must not return before one of
    // them has run. Both set done, which ends the wait on failure too.
    EXPECT_TRUE(PumpUntil([&] { return done; }));
    return value;
  }
};

TEST_F(TournamentRunTest, ARunEndsByTimeAndPostsItsScoreWhenTheFeeWasPaid) {
  requireEnrolment = true;
  // The limits must be set before the services start. They are raised far above the 4000 points
  // that the paid round adds in one call.
  tuneServer = [](kfb::ServerOptions& o) {
    o.economy.addPointMaxPerCall = 100'000;
    o.economy.addPointMaxPerDay = 10'000'000;
  };
  StartServices();
  Panels panels;
  PlayfabGameController& c = MakeController(panels);
  ASSERT_TRUE(Settle());
  // The unpaid round runs first, while no entry fee has been paid. In the other order, the paid
  // entry could let the second score through.
  for (const bool paid : {false, true}) {
    if (paid) {
      // The fee is earned in order: points are added, converted to Kelto, and 10 Kelto are then
      // paid for the PlayerScore board. A failed step stops the test, since the later ones depend
      // on its balance.
      ASSERT_TRUE(Run(c, "addPoint", CloudScriptParameters().Set("amount", 4000))->success);
      ASSERT_TRUE(Run(c, "conversionToKelto", CloudScriptParameters().Set("satoshi", 4000))->success);
      c.tournamentType = PlayfabGameController::TournamentType::WEEKLY;
      const auto fee = Run(c, "subtractKeltoForTournament",
                           CloudScriptParameters().Set("amount", 10).Set("isTournamentFee", true).Set("leaderBoard", "PlayerScore"));
      ASSERT_TRUE(fee && fee->success);
    }
    Holder(true);
    // Different kill counts give different scores, 6 and 14, so a value left from the first round
    // cannot pass for the second.
    SummaryPanel& summary = MakeSummary(paid ? 7 : 3);
    eng::SceneObject& clockObject = scene().CreateObject("TimeManager", nullptr, false);
    auto& timer = clockObject.AddComponent<Time_Manager>();
    timer.timeText = &Panel("TimeText", nullptr, true).AddComponent<eng::Text>();
    // The timer panel and the pause button start in the opposite state to the one expected after
    // the first frame, so the checks prove that the clock changed them.
    timer.TimerPanel = &Panel("TimerPanel");
    timer.Pausbutton = &Panel("Pause", nullptr, true);
    timer.ScorePanel = &summary;
    scene().MakeLive(clockObject);

    eng::LogCapture log;
    engine().RunFrame();
    EXPECT_TRUE(timer.TimerPanel->ActiveSelf());
    EXPECT_FALSE(timer.Pausbutton->ActiveSelf());
    EXPECT_EQ(timer.timeText->GetText(), "02:00");
    // Starts at 1 because the frame that started the clock already counts towards the 120 seconds.
    int frames = 1;
    std::string lastShown;
    // The limit of 7210 frames ends the loop even if the clock never stops, so the test fails
    // instead of hanging.
    while (timer.timerIsRunning && frames < 120 * 60 + 10) {
      // The text is read before each frame, so after the loop it holds what was shown just before
      // time ran out.
      lastShown = timer.timeText->GetText();
      engine().RunFrame();
      ++frames;
    }
    EXPECT_FALSE(timer.timerIsRunning);
    // Summing frame times in floating point can shift the end slightly, so 7198 to 7202 frames are
    // accepted.
    EXPECT_NEAR(frames, 120 * 60, 2) << "the run lasts 120 seconds of game time";
    EXPECT_EQ(lastShown, "00:01");
    EXPECT_FLOAT_EQ(eng::Audio::Instance().ListenerVolume(), 0.0f);
    const int32_t score = paid ? 14 : 6;  // kills + their gold, no dungeon level
    EXPECT_EQ(eng::KeyValueStore::Instance().GetInt("Score"), score);
    EXPECT_EQ(summary.title->GetText(), "Time's Up!!");
    // Posting is asynchronous, so the backend has to settle before the board and the log are read.
    ASSERT_TRUE(Settle());
    if (paid) {
      EXPECT_EQ(PostedScore(), score);
      EXPECT_TRUE(log.Contains("Score posted to leaderboard: PlayerScore"));
    } else {
      EXPECT_EQ(PostedScore(), std::nullopt);
      EXPECT_TRUE(log.Contains("Failed to post score to leaderboard: ")) << "the backend takes no score without a paid entry";
    }
    engine().DestroyImmediate(clockObject);
    engine().DestroyImmediate(summary.Owner());
    engine().DestroyImmediate(tracker->Owner());
    // Nothing here calls Finish, which would end the holder, so it is removed by hand before the
    // next round creates its own.
    engine().DestroyImmediate(ManagerScripts::instance()->Owner());
  }
}

// All three objects start in the opposite state to the one expected. No time text or score panel
// is assigned, so a normal run must work without them.
TEST_F(GameOverTest, ANormalRunHidesTheTournamentClock) {
  Holder(false);
  eng::SceneObject& object = scene().CreateObject("TimeManager", nullptr, false);
  auto& timer = object.AddComponent<Time_Manager>();
  timer.TimerPanel = &Panel("TimerPanel", nullptr, true);
  timer.Pausbutton = &Panel("Pause");
  timer.Lives = &Panel("Lives");
  scene().MakeLive(object);
  Frames(10);
  EXPECT_FALSE(timer.TimerPanel->ActiveSelf());
  EXPECT_TRUE(timer.Pausbutton->ActiveSelf());
  EXPECT_TRUE(timer.Lives->ActiveSelf());
  EXPECT_FALSE(timer.timerIsRunning);
  // Still the full 120 seconds after 10 frames: hiding the clock also means that it does not count
  // down.
  EXPECT_FLOAT_EQ(timer.timeIsRemaining, 120.0f);
}

}  // namespace
}  // namespace online_test
