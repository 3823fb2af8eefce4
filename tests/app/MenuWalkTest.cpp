// The menus walked as a player walks them: from the first scene, with the in-process backend on
// loopback, only pointer presses at the middle of the real buttons (through the UI raycaster) and
// text typed into the real name field. Each step says what it does and what the player then sees;
// a screen this walk cannot reach is a defect.
#include "core/flow/ShippedSceneTest.h"

#include "engine/platform/Browser.h"
#include "engine/platform/DeviceId.h"
#include "engine/platform/Display.h"
#include "engine/platform/Share.h"
#include "engine/core/Time.h"
#include "engine/ui/UIScreen.h"
#include "online/NotificationsOFF.h"
#include "online/PlayfabGameController.h"
#include "progression/PlayerStats.h"
#include "ui/GameLinks.h"
#include "ui/UIPanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Walks the menus by looking objects up by path, pressing them and running frames until the screen
// shows what is expected. At turns a path into an object, and Shown, PanelOpen, TextOf and Press
// are built on it, while PumpUntil drives the engine and the backend's replies between presses.
// The first test runs one long table of steps in which each step starts from the screen the
// previous one left, so their order matters. The two shorter tests cover the other ways through
// the start: naming later, and coming back with a name. Links and shared texts go into vectors of
// the fixture that the steps compare.
class MenuWalkTest : public flow_test::ShippedSceneTest {
 protected:
  // The in-process backend, as the game starts it with no backend configured.
  OnlineOptions Online() const override { return {}; }

  void SetUp() override {
    ShippedSceneTest::SetUp();
    // Records the address and reports success, so a press on a link leaves a trace the walk can
    // compare.
    eng::Browser::SetOpener([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
    eng::Share::SetSharer([this](const std::string& text) {
      shared.push_back(text);
      return true;
    });
    // The frame cap steps rest on this rate: the label starts at 60, 120 is refused and 30 is
    // accepted.
    eng::Display::SetRefreshRate(60);  // a common phone screen
  }
  void TearDown() override {
    // Both hooks are set through static calls and capture this fixture, so they are cleared before
    // it is destroyed; a later call would otherwise reach a dead object.
    eng::Browser::SetOpener({});
    eng::Share::SetSharer({});
    eng::Display::SetRefreshRate(0);
    ShippedSceneTest::TearDown();
  }

  // "Root/A/B": a root object, then each name found at any depth below the one before.
  eng::SceneObject* At(const std::string& path) {
    // Without a slash this is npos: substr then yields the whole path as the root's name, the loop
    // below is skipped and the root itself is returned.
    const size_t slash = path.find('/');
    eng::Transform* t = nullptr;
    // The first match wins, so a root in scene() hides one of the same name in the persistent
    // scene, where the online menu may live on across scene loads.
    for (eng::Scene* where : {&scene(), &engine().PersistentScene()})
      for (eng::Transform* root : where->Roots())
        if (!t && root->Owner().Name() == path.substr(0, slash)) t = root;
    // For "Settings/Window/FrameCap", begin is 8 and end 15, which gives "Window" (6 characters);
    // then begin is 15 and end npos, which gives "FrameCap" (24 - 15 - 1 = 8), and npos ends the
    // loop. A name that is not found makes t null and ends it too.
    for (size_t begin = slash; t && begin != std::string::npos && begin < path.size();) {
      const size_t end = path.find('/', begin + 1);
      t = t->Find(std::string_view(path).substr(begin + 1, (end == std::string::npos ? path.size() : end) - begin - 1));
      begin = end;
    }
    return t ? &t->Owner() : nullptr;
  }
  // False for an absent object as well as for an inactive one, so !Shown cannot tell a closed
  // screen from one not built yet.
  bool Shown(const std::string& path) {
    eng::SceneObject* o = At(path);
    return o && o->ActiveInHierarchy();
  }
  // Asks the panel for its own open state instead of whether its object is active; a missing
  // object or component counts as closed.
  bool PanelOpen(const std::string& path) {
    eng::SceneObject* o = At(path);
    auto* panel = o ? o->GetComponent<Bravik::UI::UIPanel>() : nullptr;
    return panel && panel->Open();
  }
  std::string TextOf(const std::string& path) {
    eng::SceneObject* o = At(path);
    auto* text = o ? o->GetComponent<eng::Text>() : nullptr;
    // The marker carries the path, so a failed comparison names the text that was missing.
    return text ? text->GetText() : std::string("<no text at " + path + ">");
  }
  // A press at the middle of the button on the screen, as a finger gives it, once the "Please
  // wait" cover of a backend call in flight has gone (it takes every press, as it should).
  void Press(const std::string& path) {
    ASSERT_TRUE(PumpUntil([this] { return !Shown("OnlineMenu/Busy"); })) << "still waiting before " << path;
    // Looked up only after the wait, since the frames run there may have switched scenes and
    // destroyed an object found earlier.
    eng::SceneObject* o = At(path);
    // A failed ASSERT leaves only Press, not the test that called it; callers that must stop have
    // to check HasFatalFailure.
    ASSERT_NE(o, nullptr) << "no button " << path;
    ASSERT_TRUE(o->ActiveInHierarchy()) << path << " is not on the screen";
    Click(*o);
  }
  // Frames until `done` holds, waiting on the backend's replies; false after `seconds` of real time
  // (a wheel's spin is hundreds of frames, slow on a loaded machine under the sanitizers).
  bool PumpUntil(const std::function<bool()>& done, double seconds = 60) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The condition is tested before the first frame and then once per frame. Callers rely on
    // this: some conditions count frames or press buttons themselves.
    while (!done()) {
      // Checked only after the condition has failed, so a slow last frame that reaches the goal
      // past the deadline still counts.
      if (std::chrono::steady_clock::now() > deadline) return false;
      online->Http().WaitForCompletion(0.02);
      engine().RunFrame();
    }
    return true;
  }
  // The home menu drawn with neither the sign-in view nor the name screen over it. The frame that
  // loads home only builds it; home starts and draws from the next one on.
  bool MenuUncovered() {
    // Counts calls in a row that find home active, so it must be asked once per frame, as
    // PumpUntil does. The first such call gives 1 and is not judged; from 2 on the menu's state
    // counts. Any other scene sets it back to 0.
    homeFrames = scene().Name() == "home" ? homeFrames + 1 : 0;
    return homeFrames > 1 && Shown("Menu/Screen") && !Shown("OnlineMenu/Loading") && !Shown("OnlineMenu/NameForm");
  }
  int homeFrames = 0;
  static int32_t FrameCap() { return SaveManager::Instance()->PlayerSettingsPreferences().FrameCap().Value; }
  // -1 means there is no player data yet, which keeps it apart from a real balance of 0.
  static int32_t Gold() { return GameManager::PlayerData() ? GameManager::PlayerData()->Gold() : -1; }
  static int32_t Sats() {
    const PlayfabGameController* c = PlayfabGameController::Instance();
    return c ? c->Totalsats : -1;
  }

  // Nothing empties these during a test, so the PRIVACY step's comparison with a one-element list
  // also proves that no earlier press opened a link.
  std::vector<std::string> opened;
  std::vector<std::string> shared;
};

TEST_F(MenuWalkTest, ANewPlayerReachesEveryScreenOfTheHomeMenuByPressingItsButtons) {
  // Declared outside the table because two steps share them by reference: SPIN fills them in and
  // CLAIM compares against them.
  int32_t goldBefore = 0, satsBefore = 0;
  // PumpUntil polls `reached` every frame after `act` has run once, so a condition may also check
  // something that must hold on the way, or press again.
  struct Step {
    const char* what;
    std::function<void()> act;
    std::function<bool()> reached;
  };
  const std::vector<Step> steps{
      {"the first scene shows the loading view", [] {}, [&] { return Shown("LoadingCanvas/Progress"); }},
      {"the sign-in ends on the name screen, the menu never uncovered before it", [] {},
       [&] {
         // Runs on every poll, so a menu that shows for a single polled frame before the name
         // screen fails the test, even if the end state is right.
         EXPECT_FALSE(MenuUncovered()) << "the home menu showed before the name was asked";
         return Shown("OnlineMenu/NameForm") && !Shown("OnlineMenu/Loading");
       }},
      {"nothing of the menu is under it to be pressed", [] {},
       [&] { return !Shown("Menu/Screen") && !At("Menu")->ActiveSelf() && Shown("OnlineMenu/NameForm"); }},
      {"a typed name is taken and the form goes",
       [&] {
         // The press gives the field the focus, without which the typed text has nowhere to go;
         // the two frames let the text arrive before Ok is pressed.
         Press("OnlineMenu/NameForm/NameField");
         script.TypeText("Walker");
         Frames(2);
         Press("OnlineMenu/NameForm/Ok");
       },
       [&] { return !Shown("OnlineMenu/NameForm") && !Shown("OnlineMenu/Busy"); }},
      {"the header shows the Kelto and satoshi balances with their units", [] {},
       [&] {
         return TextOf("Menu/Header/Kelto/Unit") == "Kelto" && TextOf("Menu/Header/Sats/Unit") == "sats" &&
                !TextOf("Menu/Header/Kelto/Amount").empty();
       }},
      {"UPGRADES opens the upgrades, over a hidden header", [&] { Press("Menu/Upgrades"); },
       [&] { return Shown("Upgrades/Panel") && !Shown("Menu/Header"); }},
      {"its CLOSE brings the menu and the header back", [&] { Press("Upgrades/Close"); },
       [&] { return !Shown("Upgrades") && Shown("Menu/Header"); }},
      {"HORDE opens the horde level picker", [&] { Press("Menu/Horde"); },
       [&] { return Shown("Hordes/Panel") && At("Hordes/Levels")->GetTransform().Children().size() > 1; }},
      {"its CLOSE goes back", [&] { Press("Hordes/Close"); }, [&] { return !Shown("Hordes"); }},
      {"HEROES opens the hero selection", [&] { Press("Menu/Heroes"); },
       [&] { return Shown("Character Selection/Select") && !Shown("Menu/Screen"); }},
      {"its BACK goes back", [&] { Press("Character Selection/Back"); }, [&] { return Shown("Menu/Screen"); }},
      {"SETTINGS opens the settings", [&] { Press("Menu/Settings"); }, [&] { return PanelOpen("Settings"); }},
      {"FRAME CAP opens its list of caps", [&] { Press("Settings/Window/FrameCap"); },
       [&] { return Shown("Settings/Dropdown List") && TextOf("Settings/Window/FrameCap/Label") == "FRAME CAP: 60"; }},
      {"120 cannot be picked on a 60 Hz screen", [&] { Press("Settings/Dropdown List/Item 2: FRAME CAP: 120"); },
       [&] { return Shown("Settings/Dropdown List") && FrameCap() == 60; }},
      {"30 can: the list closes on it and the game runs at 30", [&] { Press("Settings/Dropdown List/Item 0: FRAME CAP: 30"); },
       [&] {
         // Checks the choice in three places: the label the player reads, the saved preference and
         // the rate the engine aims for.
         return !Shown("Settings/Dropdown List") && TextOf("Settings/Window/FrameCap/Label") == "FRAME CAP: 30" &&
                FrameCap() == 30 && eng::Time::TargetFrameRate() == 30;
       }},
      {"ACHIEVEMENTS lists every achievement", [&] { Press("Settings/Window/Achievements"); },
       [&] {
         // The count is exact, so adding or removing an achievement means changing the 10 here. A
         // new player has made no progress, hence 0%.
         return PanelOpen("Settings/Achievements") &&
                At("Settings/Achievements/List")->GetTransform().Children().size() == 10 &&
                TextOf("Settings/Achievements/List/Achievement 1/Progress") == "0%";
       }},
      {"its BACK returns to the settings", [&] { Press("Settings/Achievements/Back"); },
       [&] { return !PanelOpen("Settings/Achievements") && PanelOpen("Settings"); }},
      {"CREDITS shows the credits", [&] { Press("Settings/Window/Credits"); },
       [&] { return PanelOpen("Settings/Credits") && !TextOf("Settings/Credits/Body").empty(); }},
      {"its BACK returns to the settings", [&] { Press("Settings/Credits/Back"); },
       [&] { return !PanelOpen("Settings/Credits") && PanelOpen("Settings"); }},
      {"PRIVACY opens the privacy policy in the browser", [&] { Press("Settings/Window/Privacy"); },
       [&] { return opened == std::vector<std::string>{eng::Assets::Load<GameLinks>("config/links.json")->privacyPolicy}; }},
      {"NOTIFICATIONS asks to turn them on", [&] { Press("Settings/Window/Notifications"); },
       [&] { return Shown("Settings/TurnOn"); }},
      {"TURN ON turns them on", [&] { Press("Settings/TurnOn/Yes"); },
       [&] { return !Shown("Settings/TurnOn") && NotificationsOFF::On(); }},
      {"BACK closes the settings", [&] { Press("Settings/Window/Back"); }, [&] { return !PanelOpen("Settings"); }},
      {"WALLET opens the Kelto wallet", [&] { Press("Menu/Wallet"); },
       [&] { return Shown("OnlineMenu/Wallet/Withdraw"); }},
      {"its Close goes back", [&] { Press("OnlineMenu/Wallet/Close"); }, [&] { return !Shown("OnlineMenu/Wallet"); }},
      {"the Kelto balance opens the wallet too", [&] { Press("Menu/Header/Kelto"); },
       [&] { return Shown("OnlineMenu/Wallet"); }},
      {"Close", [&] { Press("OnlineMenu/Wallet/Close"); }, [&] { return !Shown("OnlineMenu/Wallet"); }},
      {"the satoshi balance opens the cash-out", [&] { Press("Menu/Header/Sats"); },
       [&] { return Shown("OnlineMenu/CashOut"); }},
      {"Close", [&] { Press("OnlineMenu/CashOut/Close"); }, [&] { return !Shown("OnlineMenu/CashOut"); }},
      {"INVITE opens the share panel, labelled", [&] { Press("Menu/Header/Share"); },
       [&] {
         return Shown("OnlineMenu/Share") && TextOf("OnlineMenu/Share/JoinedLabel") == "Friends who joined" &&
                TextOf("OnlineMenu/Share/Invited") == "0" && TextOf("OnlineMenu/Share/Card1/Need") == "1 friend";
       }},
      {"Share shares the game's link and says so", [&] { Press("OnlineMenu/Share/Share/Label"); },
       [&] { return shared.size() == 1 && Shown("OnlineMenu/Share/Toast"); }},
      {"Close", [&] { Press("OnlineMenu/Share/Close"); }, [&] { return !Shown("OnlineMenu/Share"); }},
      {"LUCKY WHEEL opens the wheel with its top prize", [&] { Press("Menu/Lucky Wheel"); },
       [&] { return Shown("OnlineMenu/FortuneWheel/Spin") && TextOf("OnlineMenu/FortuneWheel/Header/Amount") == "200 gold"; }},
      {"SPIN turns the wheel until a prize shows",
       [&] {
         // Read before the first spin, so that CLAIM's comparison starts from balances no prize
         // has touched. Respins happen in the condition below and leave these values alone.
         goldBefore = Gold();
         satsBefore = Sats();
         Press("OnlineMenu/FortuneWheel/Spin");
       },
       [&] {
         // The one empty piece shows no prize: spin again.
         if (!Shown("OnlineMenu/FortuneWheel/Popup") && At("OnlineMenu/FortuneWheel/Spin")->GetComponent<eng::Button>()->Interactable())
           Press("OnlineMenu/FortuneWheel/Spin");
         // While the wheel turns this is false and the wait goes on; after a respin the popup is
         // looked for again on the following polls.
         return Shown("OnlineMenu/FortuneWheel/Popup");
       }},
      {"CLAIM pays the prize into the gold or the satoshi", [&] { Press("OnlineMenu/FortuneWheel/Claim"); },
       [&] { return !Shown("OnlineMenu/FortuneWheel/Popup") && (Gold() > goldBefore || Sats() > satsBefore); }},
      {"CLOSE goes back to the menu", [&] { Press("OnlineMenu/FortuneWheel/Close"); },
       [&] { return !Shown("OnlineMenu/FortuneWheel") && Shown("Menu/Screen"); }},
      {"TUTORIAL starts the tutorial", [&] { Press("Menu/Tutorial"); }, [&] { return scene().Name() == "tutorial"; }},
      {"its SKIP leads home", [&] { Press("Tutorial UI/Skip"); },
       [&] { return scene().Name() == "home" && Shown("Menu/Screen"); }},
      // Home built again beside the online menu that survived: its buttons must reach that one.
      {"back home, the Kelto balance still opens the wallet", [&] { Press("Menu/Header/Kelto"); },
       [&] { return Shown("OnlineMenu/Wallet"); }},
      {"Close", [&] { Press("OnlineMenu/Wallet/Close"); }, [&] { return !Shown("OnlineMenu/Wallet"); }},
      {"and INVITE the share panel", [&] { Press("Menu/Header/Share"); }, [&] { return Shown("OnlineMenu/Share"); }},
      {"Close", [&] { Press("OnlineMenu/Share/Close"); }, [&] { return !Shown("OnlineMenu/Share"); }},
  };
  // Done before the walk begins, because the TUTORIAL step near its end has to enter this scene.
  scenes.built.push_back("tutorial");
  ASSERT_TRUE(engine().LoadSceneNow("loading"));
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    // Stops at a press that failed; otherwise the walk would wait up to a minute for a screen
    // nobody asked for, and then report that instead of the missing button.
    if (HasFatalFailure()) return;
    // Each step gets its own 60 seconds of real time, so a slow step takes nothing from the ones
    // after it.
    ASSERT_TRUE(PumpUntil(step.reached)) << "not reached: " << step.what;
  }
}

TEST_F(MenuWalkTest, ANewPlayerMayChooseTheNameLaterAndGoesHome) {
  ASSERT_TRUE(engine().LoadSceneNow("loading"));
  // The form can already be active under the loading view, so both are checked before pressing.
  ASSERT_TRUE(PumpUntil([&] { return Shown("OnlineMenu/NameForm") && !Shown("OnlineMenu/Loading"); }));
  // The wallet's first balance puts "Please wait" up for a moment, and it takes a press given
  // then: the player presses again.
  ASSERT_TRUE(PumpUntil([&] {
    // Tried on each poll until the form goes. The guard keeps it from pressing under the cover or
    // looking for a button on a form that has closed.
    if (Shown("OnlineMenu/NameForm") && !Shown("OnlineMenu/Busy")) Click(*At("OnlineMenu/NameForm/Continue"));
    return !Shown("OnlineMenu/NameForm") && Shown("Menu/Screen");
  }));
}

TEST_F(MenuWalkTest, AReturningPlayerGoesFromTheLoadingViewStraightHome) {
  // The name this device chose on an earlier start, as the backend keeps it.
  std::optional<bool> named;
  // Shared by both requests: either error sets the answer to false, so the wait below ends at once
  // instead of running to its deadline. An empty value means no reply yet.
  const auto failed = [&](const eng::backend::BackendError&) { named = false; };
  eng::backend::LoginWithCustomIDRequest login;
  // This has to be the id the game itself signs in with on this device; under another, the name
  // would belong to a different account and the name form would appear.
  login.CustomId = eng::DeviceId::Get() + "1";
  login.CreateAccount = true;
  online->LoginWithCustomID(
      login,
      [&](const eng::backend::LoginResult&) {
        // Sent from the login's reply, since the name is set on the account that is signed in.
        online->UpdateUserTitleDisplayName(
            {.DisplayName = "Walker"}, [&](const eng::backend::UpdateUserTitleDisplayNameResult&) { named = true; }, failed);
      },
      failed);
  // The requests are answered only while frames are pumped, and their callbacks write to `named`
  // by reference.
  ASSERT_TRUE(PumpUntil([&] { return named.has_value(); }));
  ASSERT_TRUE(*named);

  // Loaded only once the name is stored, so the game's own sign-in finds it.
  ASSERT_TRUE(engine().LoadSceneNow("loading"));
  ASSERT_TRUE(PumpUntil([&] {
    // Checked on every poll, so a name form that only flashes up on the way home also fails the
    // test.
    EXPECT_FALSE(Shown("OnlineMenu/NameForm")) << "a player with a name is not asked again";
    return scene().Name() == "home" && Shown("Menu/Screen") && !Shown("OnlineMenu/Loading");
  }));
}

}  // namespace
