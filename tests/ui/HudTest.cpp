// The play scene's HUD against a real hero: health and shield bars set up from the hero's health
// and following its hits and heals, the gold and stats widgets, and floating bars made from the
// settings' template under the world canvas.
#include "UiTestSupport.h"

#include "control/PlayerController.h"
#include "core/GameSetup.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "fight/Character.h"
#include "fight/CharacterData.h"
#include "fight/Health.h"
#include "fight/HitFrameData.h"
#include "fight/records/DeathTypes.h"
#include "progression/PlayerStats.h"
#include "support/Fighter.h"
#include "support/StatBlock.h"
#include "support/TempContent.h"
#include "ui/CharacterStatsInfo.h"
#include "ui/DynamicFillBar.h"
#include "ui/FloatingHealthbar.h"
#include "ui/PlayerDataUI.h"
#include "ui/PlayerStatsUI.h"
#include "ui/UIManager.h"

namespace ui_test {
namespace {

using Bravik::FightSystem::Character;
using Bravik::FightSystem::CharacterData;
using Bravik::FightSystem::CharacterStats;
using Bravik::FightSystem::DeathTypeReference;
using Bravik::FightSystem::DeathTypes;
using Bravik::FightSystem::HitData;
using namespace Bravik::UI;
using eng::test::StatBlock;

// A hero of 100 health, 20 shield and 7.9 damage registered with the game, and a HUD whose
// manager holds a health and a shield fill bar.
class HudTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    engine().AddSystem(&physics);
    fall._name = "Fall";
    setup._deathTypes = {eng::AssetRef<DeathTypes>(&fall)};
    game = &MakeGameManager(&setup);
    kind._stats = StatBlock{.health = 100, .shield = 20, .shieldRecoveryDelay = 100, .forwardSpeed = 1,
                            .rotationSpeed = 10, .movementDrag = 4, .groundRecoveryTime = 0.7f, .damage = 7.9f};
    kind._invincibilityTime = 0;
    eng::LogCapture quiet;
    hero = &eng::test::MakeFighter(scene(), kind,
                                   {.name = "Hero", .live = false, .standingCapsule = false, .kinematicBody = false});
    scene().MakeLive(hero->Owner());
    game->SetPlayer(hero, &hero->GetTransform(), nullptr);

    hud = &MakePanel("Hud", [](UIPanel& p) { p._openByDefault = true; }, nullptr, false);
    healthBar = &MakeBar("Health");
    shieldBar = &MakeBar("Shield");
    ui = &hud->Owner().AddComponent<UIManager>();
    ui->_healthBar = healthBar;
    ui->_shieldBar = shieldBar;
  }
  void TearDown() override {
    engine().RemoveSystem(&physics);
    UiTest::TearDown();
  }
  DynamicFillBar& MakeBar(const std::string& name) {
    eng::SceneObject& o = scene().CreateObject(name, &hud->Owner().GetTransform());
    auto& bar = o.AddComponent<DynamicFillBar>();
    bar._fillBar = &scene().CreateObject(name + "Fill", &o.GetTransform()).AddComponent<eng::Image>();
    return bar;
  }
  void Hit(float damage) {
    HitData hit;
    hit._damage = damage;
    hit._stunTime = 0;
    eng::LogCapture quiet;
    hero->Damage(nullptr, hit, DeathTypeReference(0), 0);
  }

  // The game manager and the hero refer to these by pointer, so they have to last as long as the
  // test.
  eng::PhysicsSystem physics;
  GameSetup setup;
  CharacterData kind;
  DeathTypes fall;
  // The pointers from here on are views of objects that the scene owns; the fixture deletes none
  // of them.
  GameManager* game = nullptr;
  Character* hero = nullptr;
  UIPanel* hud = nullptr;
  DynamicFillBar* healthBar = nullptr;
  DynamicFillBar* shieldBar = nullptr;
  UIManager* ui = nullptr;
};

TEST_F(HudTest, HealthAndShieldBarsAreSetUpAtTheEndOfTheFirstFrameAndFollowHitsAndHeals) {
  scene().MakeLive(hud->Owner());
  // Until the first frame ends the bars keep their authored range.
  EXPECT_FLOAT_EQ(healthBar->MaxValue(), 1);
  // The bars' real range arrives with this frame: the maximum goes from 1 to the hero's 100 health
  // and 20 shield.
  Frames(1);
  EXPECT_FLOAT_EQ(healthBar->MaxValue(), 100);
  EXPECT_FLOAT_EQ(healthBar->Value(), 100);
  EXPECT_FLOAT_EQ(shieldBar->MaxValue(), 20);
  EXPECT_FLOAT_EQ(shieldBar->Value(), 20);

  Hit(30);  // a shield takes the whole of one hit
  EXPECT_FLOAT_EQ(shieldBar->Value(), hero->GetHealth().Shield());
  EXPECT_LT(shieldBar->Value(), 20);
  // The first 30 was more than the 20 points of shield, yet nothing spilled over, so a second hit
  // is needed to reach the health.
  Hit(30);
  EXPECT_FLOAT_EQ(healthBar->Value(), hero->GetHealth().CurrentHealth());
  EXPECT_LT(healthBar->Value(), 100);

  const float hurt = healthBar->Value();
  {
    eng::LogCapture quiet;
    hero->GetHealth().Heal(5);
  }
  // Healing stops at the maximum: a hero at 70 would go to 75, one at 98 to 100.
  EXPECT_FLOAT_EQ(healthBar->Value(), std::min(100.f, hurt + 5));

  // New stats (a level-up boost) reach the bars' maxima.
  CharacterStats boosted = kind._stats;
  // The stats are a copy, so the character kind the hero was made from keeps its 100 health.
  boosted._health = 150;
  hero->GetHealth().SetStats(boosted, true);
  // The maximum must follow the new stats on its own, without another hit or heal to refresh the
  // bar.
  EXPECT_FLOAT_EQ(healthBar->MaxValue(), 150);
  EXPECT_FLOAT_EQ(healthBar->Value(), hero->GetHealth().CurrentHealth());
}

// The hero's health loss reaches the HUD through its controller: the screen flashes, then fades.
TEST_F(HudTest, TheHerosDamageFlashesTheScreenThenItFades) {
  eng::Image& flash = scene().CreateObject("Flash", &hud->Owner().GetTransform()).AddComponent<eng::Image>();
  flash.SetAlpha(0);
  ui->_flashDamage = &flash;
  scene().MakeLive(hud->Owner());
  {
    eng::LogCapture quiet;  // no input rig here
    hero->Owner().AddComponent<PlayerController>();
    Frames(1);
  }
  ASSERT_FLOAT_EQ(flash.GetColor().a, 0);
  Hit(30);  // the shield takes the first hit whole
  Hit(30);
  Frames(1);
  const float shown = flash.GetColor().a;
  EXPECT_GT(shown, 0.4f) << "about the settings' opacity, 0.5";
  EXPECT_LE(shown, 0.5f);
  Frames(90);  // 1.5 s at the default fade of one per second
  EXPECT_FLOAT_EQ(flash.GetColor().a, 0);
}

// The hero and the game outlive the HUD, so a subscription left behind would call into destroyed
// widgets at the next hit, heal or revive.
TEST_F(HudTest, TheBarsStopListeningWhenTheHudGoesAway) {
  scene().MakeLive(hud->Owner());
  Frames(1);
  eng::Engine::Instance().Destroy(hud->Owner());
  Frames(1);
  EXPECT_FALSE(hero->OnDamage.HasSubscribers());
  EXPECT_FALSE(hero->GetHealth().OnHeal.HasSubscribers());
  EXPECT_FALSE(game->OnRevive.HasSubscribers());
  Hit(10);  // nobody left to refresh: no crash
}

TEST_F(HudTest, GoldAndStatsWidgetsShowTheTotalsAndFollowChanges) {
  scene().MakeLive(hud->Owner());
  // Gold is added before the widgets go live, so their first text has to come from the stored
  // total and not from a change event.
  GameManager::PlayerData()->AddGold(40);
  eng::SceneObject& o = scene().CreateObject("Widgets", nullptr, false);
  auto& gold = o.AddComponent<PlayerDataUI>();
  gold._gold = &scene().CreateObject("Gold").AddComponent<eng::Text>();
  auto& stats = o.AddComponent<PlayerStatsUI>();
  stats._attackDamage = &scene().CreateObject("Damage").AddComponent<eng::Text>();
  stats._shield = &scene().CreateObject("Shield").AddComponent<eng::Text>();
  auto& info = o.AddComponent<CharacterStatsInfo>();
  info._isPlayer = true;
  info._health = &scene().CreateObject("InfoHealth").AddComponent<eng::Text>();
  info._damage = &scene().CreateObject("InfoDamage").AddComponent<eng::Text>();
  scene().MakeLive(o);
  // The total is read back instead of assumed to be 40, which keeps the test independent of any
  // gold the player data started with.
  const int32_t start = GameManager::PlayerData()->Gold();
  EXPECT_EQ(gold._gold->GetText(), std::to_string(start));
  EXPECT_EQ(stats._attackDamage->GetText(), "7.9");
  // The stats widget prints one decimal even for whole numbers.
  EXPECT_EQ(stats._shield->GetText(), "20.0");
  EXPECT_EQ(info._damage->GetText(), "") << "the info card waits one frame for the stats";
  Frames(2);
  EXPECT_EQ(info._health->GetText(), "100");
  EXPECT_EQ(info._damage->GetText(), "7") << "cut to a whole number, not rounded";

  // The text shows the new total, not the amount the change carried.
  GameManager::PlayerData()->AddGold(25);
  EXPECT_EQ(gold._gold->GetText(), std::to_string(start + 25));
  // Deactivating the widget ends its subscription, so the 5 gold added next leave the text at
  // start + 25.
  o.SetActive(false);
  GameManager::PlayerData()->AddGold(5);
  EXPECT_EQ(gold._gold->GetText(), std::to_string(start + 25)) << "a hidden widget no longer listens";
  o.SetActive(true);
  // Activating it again reads the total afresh: 25 + 5 = 30 over the start, although the last
  // change was missed.
  EXPECT_EQ(gold._gold->GetText(), std::to_string(start + 30));
}

// A bar needs both a template in the settings and a world canvas to sit under. The test supplies
// them one at a time and expects null until both are there.
TEST_F(HudTest, FloatingBarsAreMadeFromTheSettingsTemplateUnderTheWorldCanvas) {
  eng::test::TempContent content;
  content.Write("bar.json", R"({"name": "Bar", "components": [{"type": "RectTransform"}, {"type": "FloatingHealthbar"}]})");
  // The types named in the JSON must be registered before the template is loaded.
  eng::RegisterUiTypes();
  RegisterGameUiTypes();
  const eng::Template* bar = eng::Assets::LoadTemplate("bar.json");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(ui->GetHealthbar(), nullptr) << "no template yet";
  // The game manager was given the address of this setup, so a template set now is seen by the
  // next request.
  setup._uiSettings._healthbarPrefab = eng::TemplateRef(bar);
  EXPECT_EQ(ui->GetHealthbar(), nullptr) << "no world canvas";
  eng::SceneObject& world = scene().CreateObject("World");
  world.AddComponent<eng::RectTransform>();
  ui->_worldCanvas = &world.AddComponent<eng::Canvas>();
  FloatingHealthbar* made = ui->GetHealthbar();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetTransform().Parent(), &world.GetTransform());
  EXPECT_NE(ui->GetHealthbar(), made) << "a new bar each time";
}

}  // namespace
}  // namespace ui_test
