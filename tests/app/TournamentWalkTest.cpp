// The shipped game played from its first scene as a person plays it: pointer presses at the
// on-screen middle of the real buttons (through the UI raycaster), typed text into the real
// fields, and the in-process backend on 127.0.0.1. The backend's own configuration grants the
// entry fee (its daily login credit), and the content copy shortens the tournament clock, so
// nothing here reaches past what a player or an operator has. With KF_WALK_SHOT_DIR set and a
// display (the test_app_xvfb entry), the walk draws in a hidden window and writes screenshots of
// its screens there for a person to look at.
#include "GameTypes.h"
#include "backend/Clock.h"
#include "core/GameManager.h"
#include "engine/assets/Asset.h"
#include "engine/assets/ContentScenes.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/DeviceId.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/TaggedFile.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIScreen.h"
#include "engine/ui/UISystem.h"
#include "online/LeaderboardPlayerContainer.h"
#include "online/OnlineServices.h"
#include "online/ScoreCheck.h"
#include "online/TimeManger.h"
#include "online/TournamentRecorder.h"
#include "support/EngineFixture.h"
#include "support/TempDataDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int64_t kKeltoMicro = 1'000'000;
constexpr int kTournamentSeconds = 10;  // the shipped clock is 120 s; the content copy says 10
// The backend replays the run under the sanitizers before the score counts.
constexpr double kCheckSeconds = 600;
const std::string kCheck = "TournamentClock/Summary/Content/Check";

class TournamentWalkTest : public eng::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_TRUE(_dir.MakeCurrent());
    eng::DeviceId::ForgetCache();
    eng::TaggedFile::ForgetCache();
    GameManager::ForgetPlayerData();
    CopyContent();
    _previousRoot = eng::Assets::Root();
    eng::Assets::Clear();
    eng::Assets::SetRoot(_content.string());
    keepfall::RegisterGameTypes();
    ASSERT_TRUE(eng::Layers::Load());
    // The game's screen: a phone held upright.
    OpenWindowForShots();
    eng::Renderer::SetCurrent(_gl ? static_cast<eng::Renderer*>(_gl.get()) : &_renderer);
    eng::UIScreen::SetSize({540, 960});
    eng::UIScreen::ClearSafeArea();
    _input.AddSource(&_script);
    ASSERT_TRUE(_scenes.LoadIndex());
    AddSystems();
  }

  // The systems the game adds before its online services, in its order.
  void AddSystems() {
    _tournament = std::make_unique<TournamentRecorder>();
    engine().AddSystem(_tournament.get());
    engine().AddSystem(&_input);
    engine().AddSystem(&_physics);
    engine().AddSystem(&_navigation);
    engine().AddSystem(&_ui);
    engine().AddSystem(&_audio);
    if (_gl) engine().AddSystem(&_render);
    engine().SetSceneLoader(&_scenes);
  }

  void OpenWindowForShots() {
    const char* dir = std::getenv("KF_WALK_SHOT_DIR");
    if (!dir || !std::getenv("DISPLAY")) return;
    std::string error;
    _window = eng::Window::Open({"walk", 540, 960, false, true, false}, error);
    ASSERT_TRUE(_window) << error;
    _gl = eng::GLRenderer::Create(*_window);
    ASSERT_TRUE(_gl);
    _shotDir = dir;
  }
  // Writes the next frame to `name`.png when drawing; nothing otherwise.
  void Shot(const std::string& name) {
    if (!_gl) return;
    _render.RequestScreenshot((_shotDir / (name + ".png")).string());
    Frame();
    EXPECT_TRUE(_render.LastScreenshotOk()) << name;
  }

  // Quits the game as a player does and starts it again on the same device and data.
  void Restart(int64_t loginCreditMicro) {
    engine().Shutdown();
    eng::KeyValueStore::Instance().Save();
    engine().Reset();
    _online.reset();
    GameManager::ForgetPlayerData();
    AddSystems();
    StartServices(loginCreditMicro);
  }

  void TearDown() override {
    EngineTest::TearDown();
    _online.reset();
    eng::UIScreen::SetSize({0, 0});
    eng::Renderer::SetCurrent(nullptr);
    _gl.reset();
    _window.reset();
    GameManager::ForgetPlayerData();
    eng::Assets::Clear();
    eng::Assets::SetRoot(_previousRoot);
    eng::KeyValueStore::Instance().Save();
    eng::TaggedFile::ForgetCache();
    eng::DeviceId::ForgetCache();
    std::filesystem::remove_all(_content);
  }

  // The shipped content with the tournament clock shortened, as an operator would configure it.
  void CopyContent() {
    _content = _dir / "content";
    std::filesystem::copy(KF_SOURCE_DIR "/content", _content, std::filesystem::copy_options::recursive);
    const auto clock = _content / "templates/online/tournament_clock.json";
    std::ifstream in(clock);
    std::string text(std::istreambuf_iterator<char>(in), {});
    const std::string key = "\"type\": \"Time_Manager\",";
    const size_t at = text.find(key);
    ASSERT_NE(at, std::string::npos);
    text.insert(at + key.size(), " \"timeIsRemaining\": " + std::to_string(kTournamentSeconds) + ",");
    std::ofstream(clock) << text;
  }

  // The online services with the in-process backend: its login credit is the Kelto the walk
  // enrols with; it proves tournament scores with this build's verifier on the walk's content.
  void StartServices(int64_t loginCreditMicro) {
    OnlineOptions options;
    options.tuneLocalServer = [this, loginCreditMicro](kfb::ServerOptions& o) {
      o.economy.loginCreditMicro = loginCreditMicro;
      if (_clock) o.clock = _clock;
      o.replays.requireForTournamentScores = true;
      o.replays.verifierPath = KF_VERIFIER_EXECUTABLE;
      o.replays.contentDir = _verifierContent.empty() ? _content.string() : _verifierContent.string();
      o.replays.memoryBytes = 0;  // the sanitizers reserve terabytes of address space
      // A loaded test machine under the sanitizers plays a short run many times slower than a server.
      o.replays.cpuSeconds = 300;
      o.replays.wallSeconds = 600;
    };
    _online = std::make_unique<OnlineServices>(options);
    engine().AddSystem(_online.get());
  }

  void Frame() {
    if (_online) _online->Http().WaitForCompletion(0.005);
    engine().RunFrame();
  }
  // Frames until `done` holds; false after `gameSeconds` of frames and ten seconds of waiting.
  // The frames' own times are summed: a tournament run restarts the engine's clock and its
  // summary stops the game's, and neither may make the wait endless.
  bool RunUntil(const std::function<bool()>& done, double gameSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    double waited = 0;
    while (!done()) {
      if (waited > gameSeconds && std::chrono::steady_clock::now() > deadline) return false;
      Frame();
      waited += eng::Time::UnscaledDeltaTime();
    }
    return true;
  }

  // "Root/Child/..." (each step a direct child) in the active or the persistent scene; null
  // when absent.
  eng::SceneObject* Find(const std::string& path) const {
    std::vector<std::string> names;
    for (size_t from = 0, to = 0; to != std::string::npos; from = to + 1) {
      to = path.find('/', from);
      names.push_back(path.substr(from, to == std::string::npos ? std::string::npos : to - from));
    }
    for (eng::Scene* where : {&eng::Engine::Instance().ActiveScene(), &eng::Engine::Instance().PersistentScene()})
      for (eng::Transform* root : where->Roots()) {
        if (root->Owner().Name() != names.front()) continue;
        eng::Transform* at = root;
        for (size_t i = 1; at && i < names.size(); ++i) {
          eng::Transform* next = nullptr;
          for (eng::Transform* c : at->Children())
            if (!next && c->Owner().Name() == names[i]) next = c;
          at = next;
        }
        if (at) return &at->Owner();
      }
    return nullptr;
  }
  bool Shown(const std::string& path) const {
    const eng::SceneObject* o = Find(path);
    return o && o->ActiveInHierarchy();
  }
  std::string TextOf(const std::string& path) const {
    const eng::SceneObject* o = Find(path);
    const eng::Text* text = o ? o->GetComponent<eng::Text>() : nullptr;
    return text ? text->GetText() : std::string("<no text at " + path + ">");
  }

  // A press and release at the middle of the object, as a finger on the screen gives it.
  void Tap(const std::string& path) {
    // A person looks at a new screen for a moment and waits for the busy overlay to go.
    for (int i = 0; i < 20; ++i) Frame();
    ASSERT_TRUE(RunUntil([&] { return !Shown("OnlineMenu/Busy"); }, 10)) << "the busy overlay stays up";
    eng::SceneObject* o = Find(path);
    ASSERT_TRUE(o && o->ActiveInHierarchy()) << path << " is not on screen";
    _ui.Layout();
    eng::Vec3 c[4];
    o->GetComponent<eng::RectTransform>()->GetWorldCorners(c);
    _script.SetMousePosition({(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2});
    _script.PressMouse();
    Frame();
    _script.ReleaseMouse();
    Frame();
  }

  eng::test::TempDataDir _dir{"kf-walk"};
  std::filesystem::path _content;
  std::string _previousRoot;
  eng::NullRenderer _renderer{540, 960};
  std::unique_ptr<eng::Window> _window;
  std::unique_ptr<eng::GLRenderer> _gl;
  eng::RenderSystem _render;
  std::filesystem::path _shotDir;
  eng::InputSystem _input;
  eng::ScriptedInputSource _script;
  eng::PhysicsSystem _physics;
  eng::NavigationSystem _navigation;
  eng::UISystem _ui;
  eng::AudioSystem _audio{true};
  eng::ContentScenes _scenes;
  std::unique_ptr<TournamentRecorder> _tournament;
  std::filesystem::path _verifierContent;  // the content the backend's checks play; empty: the walk's
  std::shared_ptr<kfb::ManualClock> _clock;
  std::unique_ptr<OnlineServices> _online;
};

// One step of a walk: what the player does, then what must be on screen before the next step.
struct Step {
  enum Act { Wait, Tap, Type, Shot };
  const char* what;
  Act act;
  std::string target;       // the object tapped, the text typed, or the screenshot's name
  std::string shows;        // shown once the step is done ("!path": hidden; "<player>": the player's id)
  std::string text = {};    // and, when given, the text that object then shows
  double gameSeconds = 10;  // how long the game may take to get there
};

class WalkTest : public TournamentWalkTest {
 protected:
  void Walk(const std::vector<Step>& steps) {
    for (size_t i = 0; i < steps.size(); ++i) {
      const Step& step = steps[i];
      SCOPED_TRACE(std::to_string(i) + ": " + step.what);
      if (step.act == Step::Tap) Tap(step.target);
      if (step.act == Step::Type) {
        _script.TypeText(step.target);
        Frame();
      }
      if (step.act == Step::Shot) Shot(step.target);
      const bool hidden = step.shows.front() == '!';
      std::string path = hidden ? step.shows.substr(1) : step.shows;
      if (const size_t at = path.find("<player>"); at != std::string::npos) path.replace(at, 8, _online->Client().PlayFabId());
      ASSERT_TRUE(RunUntil([&] { return Shown(path) != hidden && (step.text.empty() || TextOf(path) == step.text); }, step.gameSeconds))
          << path << (hidden ? " still shown" : " not shown") << " with \"" << TextOf(path) << "\" in scene "
          << eng::Engine::Instance().ActiveScene().Name();
      if (HasFatalFailure()) return;
    }
  }
  void LoadFirstScene() {
    ASSERT_TRUE(engine().LoadSceneNow(_scenes.Names().front()));
    ASSERT_TRUE(eng::Assets::Errors().empty()) << eng::Assets::Errors().front();
  }
  const std::string tour = "OnlineMenu/Tournament/";
  // A new player's first start: the sign-in asks for a name.
  const std::vector<Step> _newPlayer = {
      {"the first start signs in and asks for a name", Step::Wait, "", "OnlineMenu/NameForm", {}, 30},
      {"the name field takes the pointer", Step::Tap, "OnlineMenu/NameForm/NameField", "OnlineMenu/NameForm"},
      {"the player types a name", Step::Type, "Brenna", "OnlineMenu/NameForm/NameField/Text", "Brenna"},
      {"and confirms it", Step::Tap, "OnlineMenu/NameForm/Ok", "!OnlineMenu/NameForm"},
      {"the sign-in view is gone", Step::Wait, "", "!OnlineMenu/Loading"},
      {"the home menu is up", Step::Wait, "", "Menu/Screen"},
  };
};

TEST_F(WalkTest, ANewPlayerPaysPlaysTheTournamentToItsEndAndFindsTheirScoreInTheStandings) {
  StartServices(12 * kKeltoMicro);
  eng::LogCapture log;
  LoadFirstScene();
  Walk(_newPlayer);
  if (HasFatalFailure()) return;
  Walk({
      {"12 Kelto: the tournament button offers the entry", Step::Tap, "Menu/Screen/Tournament", tour + "Offer"},
      {"paying the fee swaps Pay for Play", Step::Tap, tour + "Offer/Pay", tour + "Offer/Play"},
      {"Play starts the tournament run with its full clock", Step::Tap, tour + "Offer/Play", "TournamentClock/TimerPanel/Time", "00:10"},
      {"the offer is not left over the run", Step::Wait, "", "!" + tour + "Offer"},
      {"no pause button in a tournament run", Step::Wait, "", "!HUD/Safe/PauseButton"},
      {"no health bars: the hero cannot be hurt", Step::Wait, "", "!HUD/Safe/HealthBars"},
      {"the clock counts down", Step::Wait, "", "TournamentClock/TimerPanel/Time", "00:08"},
      {"(a picture of the run)", Step::Shot, "tournament_run", "TournamentClock/TimerPanel"},
      {"the run ends by the clock with the summary", Step::Wait, "", "TournamentClock/Summary/Content/Title", "Time's Up!!",
       kTournamentSeconds + 5.0},
      {"the summary says the score is being checked", Step::Wait, "", kCheck, ScoreCheck()._checkingText},
  });
  if (HasFatalFailure()) return;
  // Once the server has replayed the run, the line says the score counts (or, at once, why not).
  const ScoreCheck lines;
  ASSERT_TRUE(RunUntil([&] { return TextOf(kCheck) != lines._checkingText; }, kCheckSeconds));
  ASSERT_EQ(TextOf(kCheck), lines._countsText);
  Walk({
      {"(a picture of the summary)", Step::Shot, "tournament_summary", kCheck},
      {"the summary leads home", Step::Tap, "TournamentClock/Summary/Content/Home", "Menu/Screen"},
      {"enrolled: the tournament button shows the standings", Step::Tap, "Menu/Screen/Tournament", tour + "Standings"},
      {"the list shows the player's row", Step::Wait, "", tour + "Standings/List/<player>"},
      {"and the player's own rank", Step::Wait, "", tour + "Standings/MyRank", "1."},
  });
  if (HasFatalFailure()) return;

  // The posted score is the player's row, named after their id, with their name.
  const int32_t score = eng::KeyValueStore::Instance().GetInt("Score", -1);
  EXPECT_GT(score, 0);
  EXPECT_EQ(TextOf(tour + "Standings/MyScore"), std::to_string(score));
  const eng::SceneObject* row = Find(tour + "Standings/List/" + _online->Client().PlayFabId());
  ASSERT_NE(row, nullptr);
  const auto* ui = row->GetComponent<LeaderboardPlayerContainer>();
  ASSERT_NE(ui, nullptr);
  EXPECT_EQ(ui->rank(), "1");
  EXPECT_EQ(ui->userName(), "Brenna");
  EXPECT_EQ(ui->score(), std::to_string(score));
  EXPECT_FALSE(log.Contains("Failed to post score")) << "the paid entry lets the score in";
  // The countdown to the weekly reset runs (a second of real time after the reply).
  EXPECT_TRUE(RunUntil([&] { return TextOf(tour + "Standings/Days") + TextOf(tour + "Standings/Hours") +
                                     TextOf(tour + "Standings/Minutes") != "00 :00 :00 :"; }, 3));
  Shot("tournament_standings");

  Walk({
      {"the standings' own Play starts another run", Step::Tap, tour + "Standings/Play", "TournamentClock/TimerPanel"},
      {"and the standings are not left over it", Step::Wait, "", "!" + tour + "Standings"},
  });
  EXPECT_EQ(log.CountAt(eng::LogLevel::Error), 0);
}

// The backend checks runs on other content than the game played (the shipped clock of 120 s):
// the run's replay cannot be the run the server would play, so the summary says the score was
// refused, and the standings do not show it.
TEST_F(WalkTest, AScoreWhoseReplayFailsItsCheckIsRefusedAndStaysOffTheStandings) {
  _verifierContent = KF_SOURCE_DIR "/content";
  StartServices(12 * kKeltoMicro);
  LoadFirstScene();
  Walk(_newPlayer);
  if (HasFatalFailure()) return;
  Walk({
      {"the tournament offer", Step::Tap, "Menu/Screen/Tournament", tour + "Offer"},
      {"paying the fee", Step::Tap, tour + "Offer/Pay", tour + "Offer/Play"},
      {"playing the run", Step::Tap, tour + "Offer/Play", "TournamentClock/TimerPanel/Time", "00:10"},
      {"to its end", Step::Wait, "", "TournamentClock/Summary/Content/Title", "Time's Up!!", kTournamentSeconds + 5.0},
  });
  if (HasFatalFailure()) return;
  // The reason names the content hashes, which change with every content edit.
  const std::string refused = ScoreCheck()._refusedText + "refused: it was made with other content";
  ASSERT_TRUE(RunUntil([&] { return TextOf(kCheck).rfind(refused, 0) == 0; }, kCheckSeconds)) << TextOf(kCheck);
  Walk({
      {"home", Step::Tap, "TournamentClock/Summary/Content/Home", "Menu/Screen"},
      {"the standings", Step::Tap, "Menu/Screen/Tournament", tour + "Standings"},
  });
  if (HasFatalFailure()) return;
  ASSERT_TRUE(RunUntil([&] { return Shown(tour + "Standings/List"); }, 5));
  for (int i = 0; i < 120; ++i) Frame();  // the board's answer
  EXPECT_FALSE(Shown(tour + "Standings/List/" + _online->Client().PlayFabId()));
}

TEST_F(WalkTest, TheWalletShowsBothBalancesAndWithdrawsTheTypedAmountOnlyToAKnownAddress) {
  StartServices(3 * kKeltoMicro);
  LoadFirstScene();
  Walk(_newPlayer);
  if (HasFatalFailure()) return;
  const std::string hex38(38, 'a');
  Walk({
      {"3 Kelto: the tournament says it is not enough", Step::Tap, "Menu/Screen/Tournament", tour + "ShortBalance"},
      {"and shows the player's own balance", Step::Wait, "", tour + "ShortBalance/Balance", "3.00"},
      {"closing it", Step::Tap, tour + "ShortBalance/Close", "!" + tour + "ShortBalance"},
      {"the wallet shows the Kelto balance", Step::Tap, "Menu/Screen/Wallet", "OnlineMenu/Wallet/Balance", "3.00"},
      {"and the satoshi balance", Step::Wait, "", "OnlineMenu/Wallet/Sats", "0"},
      {"(a picture of the wallet)", Step::Shot, "wallet", "OnlineMenu/Wallet"},
      {"the address field takes the pointer", Step::Tap, "OnlineMenu/Wallet/Address", "OnlineMenu/Wallet"},
      {"an address the wallet service does not know", Step::Type, "0x12", "OnlineMenu/Wallet/Address/Text", "0x12"},
      {"the amount field takes the pointer", Step::Tap, "OnlineMenu/Wallet/Amount", "OnlineMenu/Wallet"},
      {"the player types an amount", Step::Type, "1.5", "OnlineMenu/Wallet/Amount/Text", "1.5"},
      {"withdrawing stops at the address check", Step::Tap, "OnlineMenu/Wallet/Withdraw", "OnlineMenu/Notice/Message",
       "Your deposite Address not exist on kelto wallet. please download kelto wallet create account on kelto wallet and get "
       "your deposite address!"},
      {"and nothing left the wallet", Step::Tap, "OnlineMenu/Notice/Close", "OnlineMenu/Wallet/Balance", "3.00"},
      {"the player completes the address", Step::Tap, "OnlineMenu/Wallet/Address", "OnlineMenu/Wallet"},
      {"to one the service knows", Step::Type, hex38, "OnlineMenu/Wallet/Address/Text", "0x12" + hex38},
      {"withdrawing now succeeds", Step::Tap, "OnlineMenu/Wallet/Withdraw", "OnlineMenu/Notice/Message", "Withdraw Success"},
      {"and only the typed amount left", Step::Tap, "OnlineMenu/Notice/Close", "OnlineMenu/Wallet/Balance", "1.50"},
      {"the conversion screen", Step::Tap, "OnlineMenu/Wallet/Convert", "OnlineMenu/Conversion/TotalKelto", "1.50"},
      {"(a picture of the conversion screen)", Step::Shot, "conversion", "OnlineMenu/Conversion"},
      {"back to the wallet", Step::Tap, "OnlineMenu/Conversion/Close", "!OnlineMenu/Conversion"},
      {"the cash-out screen shows the satoshi balance", Step::Tap, "OnlineMenu/Wallet/CashOut", "OnlineMenu/CashOut/Sats", "0"},
      {"(a picture of the cash-out screen)", Step::Shot, "cash_out", "OnlineMenu/CashOut"},
  });
}

// The satoshi cash-out's daily wait against the world clock (the local backend's), in the shipped
// home scene: a cash-out an hour ago keeps the button locked with the rest counting down; the
// next day's start unlocks it.
TEST_F(WalkTest, TheCashOutCooldownRunsOnTheWorldClockAndEndsWithTheDay) {
  // Wed 2025-03-05 12:00 on this device's wall clock, whatever its zone: an hour before noon is
  // the same day everywhere.
  const int64_t noonUtc = 1741176000000;
  const int64_t noon = noonUtc - (TimeManger::ToDeviceTime(noonUtc).time_since_epoch().count() - noonUtc);
  _clock = std::make_shared<kfb::ManualClock>(noon);
  // "MM/dd/yyyy HH:mm:ss" of an hour ago on this device's wall clock, stored as a cash-out leaves it.
  const std::string before = TimeManger::FormatGeneral(TimeManger::ToDeviceTime(noon - 3600 * 1000));
  auto& store = eng::KeyValueStore::Instance();
  store.SetString("CashOutTime", before.substr(11));
  store.SetInt("CashOutDate", TimeManger::DateKey(before.substr(0, 10)));
  store.Save();

  StartServices(kKeltoMicro);
  LoadFirstScene();
  Walk(_newPlayer);
  if (HasFatalFailure()) return;
  Walk({
      {"the wallet", Step::Tap, "Menu/Screen/Wallet", "OnlineMenu/Wallet"},
      {"the cash-out screen", Step::Tap, "OnlineMenu/Wallet/CashOut", "OnlineMenu/CashOut"},
  });
  if (HasFatalFailure()) return;
  // Past the world-time check, the rest of the day's wait counts down: 23 hours less the time since
  // (minutes on a loaded machine, so the minutes are left open).
  ASSERT_TRUE(RunUntil([&] { return TextOf("OnlineMenu/CashOut/Rule").rfind("Come back in 22:5", 0) == 0; }, 60))
      << TextOf("OnlineMenu/CashOut/Rule");
  const eng::Button* cashOut = Find("OnlineMenu/CashOut/CashOut")->GetComponent<eng::Button>();
  EXPECT_FALSE(cashOut->IsInteractable());

  _clock->AdvanceSeconds(24 * 3600);
  Restart(kKeltoMicro);
  LoadFirstScene();
  Walk({
      {"the next day's start reaches home", Step::Wait, "", "Menu/Screen", {}, 30},
      {"and signs in", Step::Wait, "", "!OnlineMenu/Loading"},
      {"the wallet", Step::Tap, "Menu/Screen/Wallet", "OnlineMenu/Wallet"},
      {"the cash-out is open again", Step::Tap, "OnlineMenu/Wallet/CashOut", "OnlineMenu/CashOut/Rule",
       "*You can withdraw 200 sats in a day."},
  });
  if (HasFatalFailure()) return;
  EXPECT_TRUE(Find("OnlineMenu/CashOut/CashOut")->GetComponent<eng::Button>()->IsInteractable());
}

}  // namespace
