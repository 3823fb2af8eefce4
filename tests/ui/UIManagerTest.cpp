/*
 * Puts the HUD manager through its panel stack, back key, pause state, level-up freeze and
 * experience widgets, and compares the outcome with the game manager and the time scale. Tests act
 * either by a scripted key press, which needs frames to take effect, or by calling the manager
 * directly, and then read the panel on top of the stack. The fixture builds its parts in
 * dependency order: input and setup first, then the game manager, the other panels and widgets,
 * and last the HUD, which wakes with its references filled in.
 */
#include "UiTestSupport.h"

#include "core/GameSetup.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "progression/LevelProgressAdditive.h"
#include "progression/PlayerStats.h"
#include "progression/SaveManager.h"
#include "ui/MessagesManager.h"
#include "ui/UIManager.h"

namespace ui_test {
namespace {

using Bravik::UI::MessagesManager;
using Bravik::UI::UIManager;

// A play scene's HUD: the HUD panel (unpauses) carrying the manager, the pause menu (pauses) with
// two sub-panels, the second ignoring the back key, a level-up indicator and experience widgets.
class UIManagerTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    input.AddSource(&script);
    engine().AddSystem(&input);
    // With this base the first level is passed at 100 experience; the amounts 150 and 155 used
    // below are chosen against it.
    curve._baseExperience = 100;
    curve._levelCap = 10;
    setup._playerLevelProgress = eng::AssetRef<LevelProgress>(&curve);
    setup._levelUpFreezeTime = 0.5f;
    game = &MakeGameManager(&setup);

    menu = &MakePanel("Menu", [](UIPanel& p) { p._autoPause = UIPanel::autoPauseMode::Pause; });
    options = &MakePanel("Options");
    credits = &MakePanel("Credits", [](UIPanel& p) { p._ignoreBackButton = true; });
    eng::SceneObject& indicator = scene().CreateObject("LevelUp");
    levelUp = &indicator.AddComponent<eng::CanvasGroup>();
    bar = &scene().CreateObject("Bar").AddComponent<eng::Image>();
    level = &scene().CreateObject("Level").AddComponent<eng::Text>();

    // Made without going live, because the manager is still to be added to the same object and
    // given its references before both wake.
    hud = &MakePanel("Hud", [](UIPanel& p) {
      p._openByDefault = true;
      p._autoPause = UIPanel::autoPauseMode::UnPause;
    }, nullptr, false);
    ui = &hud->Owner().AddComponent<UIManager>();
    ui->_menuPanel = menu;
    ui->_levelUpIndicator = levelUp;
    ui->_experienceBar = bar;
    ui->_level = level;
    scene().MakeLive(hud->Owner());
    // One frame runs before each test body, so the HUD is already open and on top of the stack
    // when a test starts.
    Frames(1);
  }
  void TearDown() override {
    // The engine holds a pointer to this fixture's input system, so it is taken out before the
    // base class tears the engine down.
    engine().RemoveSystem(&input);
    UiTest::TearDown();
  }
  // One press of the back key, and the frame in which it is let go.
  void Back() {
    script.TapKey(eng::Key::Escape);
    Frames(2);
  }

  eng::InputSystem input;
  eng::ScriptedInputSource script;
  LevelProgressAdditive curve;
  GameSetup setup;
  GameManager* game = nullptr;
  UIPanel* hud = nullptr;
  UIPanel* menu = nullptr;
  UIPanel* options = nullptr;
  UIPanel* credits = nullptr;
  UIManager* ui = nullptr;
  eng::CanvasGroup* levelUp = nullptr;
  eng::Image* bar = nullptr;
  eng::Text* level = nullptr;
};

// Under reduced flashing the full-screen damage flash is softer by the same share at every frame.
TEST_F(UIManagerTest, TheDamageFlashIsSofterUnderReducedFlashing) {
  eng::SceneObject& saveObject = scene().CreateObject("SaveManager", nullptr, false);
  SaveManager& save = saveObject.AddComponent<SaveManager>();
  scene().MakeLive(saveObject);
  eng::Image& flash = scene().CreateObject("Flash").AddComponent<eng::Image>();
  ui->_flashDamage = &flash;
  // Rows are indexed by the bool below: row 0 holds the normal flash, row 1 the reduced one, each
  // read 1, 2 and 3 frames after it starts.
  float alpha[2][3] = {};
  for (const bool reduced : {false, true}) {
    save.PlayerSettingsPreferences().ReducedFlashing().Value = reduced;
    ui->FlashDamage();
    for (float& a : alpha[reduced]) {
      Frames(1);
      a = flash.GetColor().a;
    }
    // The second flash has to start from the same faded state as the first, or leftover alpha
    // would distort the ratio.
    Frames(200);  // the flash has faded
    ASSERT_EQ(flash.GetColor().a, 0);
  }
  for (int frame = 0; frame < 3; ++frame) {
    // Stops before the division below if the normal flash shows nothing at this frame.
    ASSERT_GT(alpha[0][frame], 0);
    EXPECT_NEAR(alpha[1][frame] / alpha[0][frame], SaveManager::Settings::kSoftFlash, 1e-4);
  }
}

TEST_F(UIManagerTest, TheHudIsItsOwnPanelAndOpensAtStart) {
  // The fixture gives the manager no HUD reference, so it has to find the panel on its own object.
  EXPECT_EQ(ui->HudPanel(), hud);
  EXPECT_EQ(panels->LastPanel(), hud);
  EXPECT_FALSE(game->GamePaused());
}

TEST_F(UIManagerTest, BackKeyPausesThenUnpausesFromThePauseMenu) {
  Back();
  EXPECT_TRUE(game->GamePaused());
  EXPECT_EQ(panels->LastPanel(), menu);
  Back();
  EXPECT_FALSE(game->GamePaused());
  EXPECT_EQ(panels->LastPanel(), hud);
  EXPECT_TRUE(hud->Open());
  EXPECT_FALSE(menu->Open());
}

TEST_F(UIManagerTest, BackKeyOnASubPanelOfThePauseMenuClosesOnlyThatPanel) {
  Back();
  // This panel keeps the default auto-pause mode, so opening and closing it over the menu must
  // leave the game paused.
  options->TryOpen();
  Back();
  EXPECT_TRUE(game->GamePaused());
  EXPECT_EQ(panels->LastPanel(), menu);

  credits->TryOpen();
  Back();
  EXPECT_TRUE(game->GamePaused());
  EXPECT_EQ(panels->LastPanel(), credits);  // ignores the back key
}

TEST_F(UIManagerTest, BackKeyIsHandledOncePerFrame) {
  script.TapKey(eng::Key::Escape);
  Frames(1);
  // Were this handled as a second press, it would close the menu again and resume the game.
  ui->PressBack();  // the player controller asks again in the same frame
  EXPECT_TRUE(game->GamePaused());
  EXPECT_EQ(panels->LastPanel(), menu);
}

TEST_F(UIManagerTest, PauseButtonToggles) {
  ui->Pause();
  EXPECT_TRUE(game->GamePaused());
  EXPECT_EQ(panels->LastPanel(), menu);
  ui->Pause();
  EXPECT_FALSE(game->GamePaused());
  EXPECT_EQ(panels->LastPanel(), hud);
  // Pauses without touching the stack, which is why the HUD stays on top although the game is
  // paused.
  ui->PauseNoUI(true);
  EXPECT_TRUE(game->GamePaused());
  EXPECT_EQ(panels->LastPanel(), hud);
}

TEST_F(UIManagerTest, ThePauseButtonAndLeavingTheRunShowAnInterstitialButTheBackKeyDoesNot) {
  int shown = 0;
  // The event is static and the listener captures a local by reference, so it has to be
  // unsubscribed before the test returns.
  const auto token = UIManager::OnShowInterstitial.Subscribe([&] { ++shown; });
  script.TapKey(eng::Key::Escape);
  Frames(1);
  EXPECT_EQ(shown, 0);
  // The back key has already opened the menu, so this call is the closing half of the toggle, and
  // it counts as well.
  ui->Pause();
  EXPECT_EQ(shown, 1);
  eng::LogCapture quiet;  // the home scene is not in this test's content
  ui->ConfirmHome();
  EXPECT_EQ(shown, 2);
  UIManager::OnShowInterstitial.Unsubscribe(token);
}

TEST_F(UIManagerTest, LevelUpFreezesTheGameForTheSetupsTimeInRealSeconds) {
  GameManager::PlayerData()->AddExperience(150);  // past level 1 at 100
  EXPECT_TRUE(levelUp->Owner().ActiveSelf());
  EXPECT_EQ(levelUp->Alpha(), 1.f);
  EXPECT_TRUE(game->GameFreezed());
  EXPECT_EQ(eng::Time::TimeScale(), 0.f);
  Frames(20);  // 1/3 s
  EXPECT_EQ(eng::Time::TimeScale(), 0.f);
  // 32 frames in all are about 0.53 s, just past the 0.5 s of the setup. The time scale is 0
  // meanwhile, so a wait measured in scaled time would not end.
  Frames(12);
  EXPECT_FALSE(game->GameFreezed());
  EXPECT_EQ(eng::Time::TimeScale(), 1.f);
}

TEST_F(UIManagerTest, ExperienceBarShowsProgressInsideTheLevel) {
  GameManager::PlayerData()->AddExperience(155);  // level 1 spans 100..210
  EXPECT_EQ(level->GetText(), "LV 2");
  // (155 - 100) / (210 - 100) = 55 / 110 = 0.5. No frame has run, so the bar is right as soon as
  // the experience is added.
  EXPECT_NEAR(bar->FillAmount(), 0.5f, 1e-4f);
}

TEST_F(UIManagerTest, ExperienceDuringACountUpRaisesTheTargetWithoutRestarting) {
  ui->RefreshExperience(20, 0);
  Frames(30);
  const float counted = ui->CurrentExperience();
  ASSERT_GT(counted, 0.f);
  // The first argument becomes the new target, while the figure counted so far stays. No frame
  // runs between the two readings, so they can be compared exactly.
  ui->RefreshExperience(50, 20);
  EXPECT_TRUE(ui->UpdatingExperience());
  EXPECT_EQ(ui->TargetExperience(), 50);
  EXPECT_EQ(ui->CurrentExperience(), counted);
}

TEST_F(UIManagerTest, SkillPointIndicatorsFollowThePoints) {
  eng::SceneObject& some = scene().CreateObject("Some");
  eng::SceneObject& none = scene().CreateObject("None");
  ui->_skillPointsIndicator = &some;
  ui->_noSkillPointsIndicator = &none;
  // Called by hand after each change of the points; one of the two objects is shown and the other
  // hidden.
  ui->SkillPoints();
  EXPECT_FALSE(some.ActiveSelf());
  EXPECT_TRUE(none.ActiveSelf());
  GameManager::PlayerData()->SetSkillPoints(2);
  ui->SkillPoints();
  EXPECT_TRUE(some.ActiveSelf());
  EXPECT_FALSE(none.ActiveSelf());
}

TEST_F(UIManagerTest, GoingHomeAsksFirstAndNotEnoughGoldNotifies) {
  eng::SceneObject& object = scene().CreateObject("Messages", nullptr, false);
  auto& messages = object.AddComponent<MessagesManager>();
  auto& text = scene().CreateObject("Text").AddComponent<eng::Text>();
  auto& noteText = scene().CreateObject("Note").AddComponent<eng::Text>();
  messages._messageText = &text;
  messages._notificationText = &noteText;
  scene().MakeLive(object);
  // The game manager refers to the fixture's setup, so texts changed after it went live are still
  // picked up.
  setup._uiSettings._goHomeMessageConfirmation = "Leave the dungeon?";
  setup._uiSettings._notEnoughGoldMessage = "Not enough gold";

  ui->TryGoHome();
  EXPECT_EQ(text.GetText(), "Leave the dungeon?");
  ui->ShowNotEnoughGoldNotification();
  EXPECT_EQ(noteText.GetText(), "Not enough gold");
}

TEST_F(UIManagerTest, TheNamePanelsShowOnTheFirstPlayOnly) {
  // Nothing is called here: the flag was stored during the set-up, in a fresh data directory, and
  // the default of 0 would reveal a missing entry.
  EXPECT_EQ(eng::KeyValueStore::Instance().GetInt("NameDone", 0), 1);
}

}  // namespace
}  // namespace ui_test
