// The shipped HUD template: its references resolve, its skills button opens the skills screen
// over the still visible HUD (the 3D view blanked meanwhile), the screen's own buttons and slots
// are wired, closing it shows the equipped skills on the shipped touch buttons, and the keys
// indicator counts the keys the hero picks up and spends on key chests.
#include "online/OnlineTypes.h"
#include "UiTestSupport.h"

#include "audio/AudioTypes.h"
#include "control/AttackSkillButton.h"
#include "control/ControlTypes.h"
#include "control/TopDownCamera.h"
#include "core/GameSetup.h"
#include "dungeon/props/Chest.h"
#include "dungeon/props/PickableItem.h"
#include "engine/render/Camera.h"
#include "engine/input/InputTypes.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIScreen.h"
#include "progression/PlayerStats.h"
#include "support/Fighter.h"
#include "ui/ActiveSkillSlot.h"
#include "ui/DynamicFillBar.h"
#include "ui/InventoryItemUI.h"
#include "ui/PlayerDataUI.h"
#include "ui/SettingsUI.h"
#include "ui/SkillUISlot.h"
#include "ui/SkillsUI.h"
#include "ui/UIManager.h"
#include "ui/screens/ScreensTypes.h"

#include <functional>
#include <string>

namespace ui_test {
namespace {

using namespace Bravik::UI;

// Ids 0 to 2 are Active and 3 to 5 Passive, so both tabs have something to list. Name and icon
// carry the id, which lets a test read from a sprite's texture which skill a slot or button shows.
class ThreeSkills final : public SkillScreenCatalogue {
 public:
  int32_t SkillsAmount() const override { return 6; }
  std::optional<Entry> GetSkill(int32_t id) const override {
    // The mandatory skill's id lies outside 0 to 5, so it has to pass before the range check; any
    // other id out of range, such as 6, gives nullopt. As the id is below 3, the mandatory skill
    // comes out Active.
    if (id != kMandatorySkill && (id < 0 || id >= 6)) return std::nullopt;
    Entry e;
    e.name = "Skill " + std::to_string(id);
    e.icon._texture = "icon " + std::to_string(id);
    e.type = id < 3 ? PlayerCatalogue::skillType::Active : PlayerCatalogue::skillType::Passive;
    return e;
  }
};

// Adds the game's own component types and the test catalogue to the shipped UI fixture. The types
// have to be registered before a test calls Build, since the templates name their components by
// type.
class HudContentTest : public ShippedUiTest {
 protected:
  void SetUp() override {
    ShippedUiTest::SetUp();
    RegisterGameAudioTypes();
    RegisterUiScreenTypes();
    RegisterControlTypes();
    RegisterOnlineTypes();  // the settings screen's notifications switch
    eng::RegisterInputTypes();
    eng::UIScreen::SetSize({540, 960});
    // The catalogue is held statically as a pointer into this fixture, so TearDown has to clear it
    // before the fixture's member is destroyed.
    SkillsUI::SetCatalogue(&skills);
  }
  void TearDown() override {
    SkillsUI::SetCatalogue(nullptr);
    ShippedUiTest::TearDown();
    // The screen size is static too; resetting it keeps 540 by 960 from reaching the tests that
    // run next.
    eng::UIScreen::SetSize({0, 0});
  }
  // The path is resolved below the given root, so passing a screen's own object picks that
  // screen's "Close" or "Back" and not one of the same name elsewhere in the HUD. A path that does
  // not resolve is printed with the failure.
  static eng::SceneObject& Find(eng::SceneObject& root, const char* path) {
    eng::Transform* t = root.GetTransform().Find(path);
    EXPECT_NE(t, nullptr) << path;
    return t->Owner();
  }
  ThreeSkills skills;
};

// Follows one round trip: closed, opened by the HUD button, switched to the passive tab, closed
// again. The camera's far plane is compared at both ends to show that the blanking is undone.
TEST_F(HudContentTest, TheSkillsButtonOpensTheWiredSkillsScreenOverTheVisibleHud) {
  eng::SceneObject& cameraObject = scene().CreateObject("Main Camera");
  cameraObject.SetTag("MainCamera");
  eng::Camera& camera = cameraObject.AddComponent<eng::Camera>();
  // These two planes give the numbers checked below: the far plane must drop from 200 to just past
  // the near one, 0.3 + 0.01 = 0.31, and come back to 200.
  camera.SetNearClipPlane(0.3f);
  camera.SetFarClipPlane(200);
  cameraObject.AddComponent<TopDownCamera>();
  eng::SceneObject& hud = Build("templates/ui/hud.json");
  Frames(1);
  auto* manager = hud.GetComponent<UIManager>();
  // An ASSERT, as the next line dereferences the manager; the same holds for the other ASSERTs
  // that guard a pointer or an index.
  ASSERT_NE(manager, nullptr);
  EXPECT_TRUE(manager->_healthBar && manager->_shieldBar && manager->_experienceBar && manager->_level);
  EXPECT_NE(Find(hud, "Gold").GetComponent<PlayerDataUI>()->_gold.Get(), nullptr);

  eng::SceneObject& screenObject = Find(hud, "SkillsScreen");
  auto* screen = screenObject.GetComponent<SkillsUI>();
  auto* screenPanel = screenObject.GetComponent<UIPanel>();
  ASSERT_TRUE(screen && screenPanel);
  // Three slots: the reserved one for the mandatory skill and two that the player fills.
  ASSERT_EQ(screen->_activeSkillSlots.size(), 3u);
  for (const auto& slot : screen->_activeSkillSlots) EXPECT_NE(slot.Get(), nullptr);
  // Four offer slots, 110 units apart.
  const std::vector<SkillUISlot*> offer = screen->Offer();
  ASSERT_EQ(offer.size(), 4u);
  EXPECT_FLOAT_EQ(offer[1]->GetComponent<eng::RectTransform>()->AnchoredPosition().x -
                      offer[0]->GetComponent<eng::RectTransform>()->AnchoredPosition().x,
                  110);
  // The screen must start closed, or the press below would prove nothing.
  EXPECT_FALSE(screenPanel->Open());

  Find(hud, "SkillsButton").GetComponent<eng::Button>()->Press();
  EXPECT_TRUE(screenPanel->Open());
  EXPECT_TRUE(manager->HudPanel()->Open()) << "the HUD stays visible under the screen";
  // This test makes no game manager itself, so a missing one is accepted; where there is one,
  // opening the screen must have paused it.
  EXPECT_TRUE(GameManager::Instance() == nullptr || GameManager::Instance()->GamePaused());
  EXPECT_NEAR(camera.FarClipPlane(), 0.31f, 1e-5f) << "the dungeon is not drawn under the opaque screen";

  // The screen's own buttons reach the screen.
  Find(screenObject, "PassiveTab").GetComponent<eng::Button>()->Press();
  // The tab swaps the lists by object activity: one is switched off as the other is switched on.
  EXPECT_FALSE(screen->_activeSkillsList->ActiveSelf());
  EXPECT_TRUE(screen->_pasiveSkillsList->ActiveSelf());
  Find(screenObject, "Close").GetComponent<eng::Button>()->Press();
  EXPECT_FALSE(screenPanel->Open());
  EXPECT_FLOAT_EQ(camera.FarClipPlane(), 200);
}

// Walks HUD, pause menu, settings and back. The pause has to last from the first press until
// Resume, while the settings open and close on top of the menu.
TEST_F(HudContentTest, ThePauseButtonPausesIntoTheMenuWhoseSettingsOpenAndCloseBackToIt) {
  // Made before the HUD is built, so that the buttons have a game to pause and the test can read
  // its state.
  GameManager& game = MakeGameManager();
  eng::SceneObject& hud = Build("templates/ui/hud.json");
  Frames(1);
  auto* manager = hud.GetComponent<UIManager>();
  ASSERT_TRUE(manager && manager->_menuPanel);
  UIPanel& menu = *manager->_menuPanel;
  Find(hud, "PauseButton").GetComponent<eng::Button>()->Press();
  EXPECT_TRUE(menu.Open());
  EXPECT_TRUE(game.GamePaused());
  eng::SceneObject& settingsObject = Find(hud, "Settings");
  auto* settings = settingsObject.GetComponent<SettingsUI>();
  ASSERT_NE(settings, nullptr);
  // The settings' controls are references inside the template; one that failed to resolve would be
  // null here.
  EXPECT_TRUE(settings->_sfxVolumeSlider && settings->_musicVolumeSlider && settings->_shadowsToggle &&
              settings->_screenShakeLevelButton && settings->_screenShakeLevelText && settings->_frameCapDropdown &&
              settings->_reducedFlashingToggle);
  Find(hud, "SettingsButton").GetComponent<eng::Button>()->Press();
  auto* settingsPanel = settingsObject.GetComponent<UIPanel>();
  EXPECT_TRUE(settingsPanel->Open());
  // The menu must be recorded as the parent, since Back is expected to lead to the panel the
  // settings were opened from.
  EXPECT_EQ(settingsPanel->ParentPanel(), &menu);
  Find(settingsObject, "Back").GetComponent<eng::Button>()->Press();
  EXPECT_FALSE(settingsPanel->Open());
  EXPECT_TRUE(menu.Open()) << "back to the pause menu";
  Find(hud, "Resume").GetComponent<eng::Button>()->Press();
  EXPECT_FALSE(menu.Open());
  // Closing the menu must also lift the pause, or the player would be left with a visible HUD over
  // a frozen game.
  EXPECT_FALSE(game.GamePaused());
  EXPECT_TRUE(manager->HudPanel()->Open());
}

// The skills screen and the touch controls come from two separate templates, so this covers the
// hand-over between them: slots are filled while the screen is open and the buttons are read after
// it closes.
TEST_F(HudContentTest, ClosingTheSkillsScreenShowsTheEquippedSkillsOnTheTouchButtons) {
  eng::SceneObject& hud = Build("templates/ui/hud.json");
  eng::SceneObject& controls = Build("templates/ui/touch_controls.json");
  Frames(1);
  auto button = [&](const char* name) {
    auto* b = Find(controls, name).GetComponent<AttackSkillButton>();
    EXPECT_NE(b, nullptr) << name;
    return b;
  };
  // The order matters: it matches the order in which the screen sends its slots, so buttons[i] is
  // compared with shown[i] below.
  AttackSkillButton* buttons[] = {button("Fire2"), button("Fire3"), button("Fire4")};
  for (AttackSkillButton* b : buttons) {
    ASSERT_TRUE(b && b->_icon && b->_cooldownImage && b->_cooldownText);
    // With no skill used yet there is no cooldown to count, so the text starts hidden.
    EXPECT_FALSE(b->_cooldownText->Enabled());
  }
  // The basic attack's button takes no skill: it keeps the sword it is drawn with.
  AttackSkillButton* attack = Find(controls, "Fire1").GetComponent<AttackSkillButton>();
  ASSERT_TRUE(attack && attack->_icon);
  EXPECT_EQ(attack->_type, Bravik::FightSystem::inputType::AttackA);

  Find(hud, "SkillsButton").GetComponent<eng::Button>()->Press();
  auto* screen = Find(hud, "SkillsScreen").GetComponent<SkillsUI>();
  // The slot is filled directly, without going through the offer list, so it does not matter that
  // skill 4 is Passive in the test catalogue; its icon is what the button must show.
  screen->_activeSkillSlots[1]->SetupSkill(4);  // the first slot stays empty
  Find(Find(hud, "SkillsScreen"), "Close").GetComponent<eng::Button>()->Press();

  EXPECT_EQ(attack->_icon->GetSprite()._texture, "builtin:sword");
  // The screen sends its slots reserved, first, second: the mandatory skill is on AttackB.
  struct Shown { bool visible; const char* texture; } shown[] = {{true, "icon -2"}, {false, ""}, {true, "icon 4"}};
  // Fire2 must show the mandatory skill, Fire3 has its icon hidden because the first slot is
  // empty, and Fire4 shows skill 4. A hidden icon's texture is not compared.
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const eng::Image& icon = *buttons[i]->_icon;
    EXPECT_EQ(icon.Enabled(), shown[i].visible);
    if (shown[i].visible) {
      EXPECT_EQ(icon.GetSprite()._texture, shown[i].texture);
    }
  }
}

// Drives the real inventory through pickups and chests and reads the indicator after each step, so
// both the count and the change events that refresh it are covered.
TEST_F(HudContentTest, TheKeysIndicatorCountsKeysPickedUpAndSpentOnKeyChestsAndHidesWithNone) {
  GameSetup setup;
  GameManager& game = MakeGameManager(&setup);
  Bravik::FightSystem::CharacterData kind;
  Bravik::FightSystem::Character& hero = eng::test::MakeFighter(
      scene(), kind, {.name = "Hero", .live = false, .standingCapsule = false, .kinematicBody = false});
  scene().MakeLive(hero.Owner());
  // The hero becomes the player before the HUD is built, so the indicator has an inventory to
  // follow when it starts.
  game.SetPlayer(&hero, &hero.GetTransform(), nullptr);
  eng::SceneObject& hud = Build("templates/ui/hud.json");
  Frames(1);
  auto* manager = hud.GetComponent<UIManager>();
  ASSERT_TRUE(manager && manager->_keysIndicator && manager->_keysIndicator->_amountText);
  InventoryItemUI& keys = *manager->_keysIndicator;
  // The item the shipped indicator is set to count. Pickups and chests below use this same
  // pointer, so they cannot drift from what the template refers to.
  const InventoryItem* key = keys._item.Get();
  ASSERT_NE(key, nullptr);
  EXPECT_FALSE(keys.Owner().ActiveSelf()) << "no keys yet";

  // Makes a new pickup for each call and interacts as the hero would, without needing physics to
  // bring them together.
  auto pickUpKey = [&] {
    eng::SceneObject& o = scene().CreateObject("Key");
    auto& pickable = o.AddComponent<PickableItem>();
    pickable.SetItem(key);
    pickable.Interact(&hero);
  };
  auto openKeyChest = [&] {
    auto& chest = scene().CreateObject("Chest").AddComponent<Chest>();
    // Requiring the key makes this a key chest: interacting must take one key from the hero, and
    // the Opening state shows that the chest accepted it.
    chest._requiredItem = eng::AssetRef<InventoryItem>(key);
    chest.Interact(&hero);
    EXPECT_EQ(chest.State(), Chest::state::Opening);
  };
  // The held amount goes 0, 1, 2, 1, 0, so the indicator must appear, count up, count down and
  // hide again.
  struct Step { const char* what; std::function<void()> act; int32_t held; } steps[] = {
      {"first key picked up", pickUpKey, 1},
      {"second key picked up", pickUpKey, 2},
      {"a key chest opened", openKeyChest, 1},
      {"the last key spent", openKeyChest, 0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    // Checked before the indicator, so a wrong inventory amount is not mistaken for a display
    // error.
    ASSERT_EQ(hero.Inventory().GetItemAmount(key), step.held);
    EXPECT_EQ(keys.Owner().ActiveSelf(), step.held > 0);
    if (step.held > 0) {
      EXPECT_EQ(keys._amountText->GetText(), std::to_string(step.held));
    }
  }
}

}  // namespace
}  // namespace ui_test
