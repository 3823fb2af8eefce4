#include "control/AttackButton.h"
#include "control/AttackSkillButton.h"
#include "control/PlayerController.h"
#include "core/GameDatabase.h"
#include "core/Seams.h"
#include "core/GameManager.h"
#include "core/GameSetup.h"
#include "engine/animation/AnimationClip.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/input/TouchInputRig.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/core/Time.h"
#include "engine/storage/DataDirectory.h"
#include "fight/Character.h"
#include "fight/HitFrameData.h"
#include "fight/Move.h"
#include "fight/records/TeamSettings.h"
#include "support/EngineFixture.h"
#include "support/Fighter.h"
#include "support/StatBlock.h"
#include "support/TempDataDir.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

using Bravik::FightSystem::Character;
using Bravik::FightSystem::CharacterData;
using Bravik::FightSystem::TeamSettings;
using Bravik::FightSystem::TeamSettingsReference;
using FightMove = Bravik::FightSystem::Move;
using eng::test::StatBlock;

constexpr int kTerrainLayer = 9;
constexpr int kObstacleLayer = 10;
constexpr int kInteractable = 12;

// Counts what the hero asks of it.
class Chest final : public eng::Component, public IInteractable {
 public:
  void Interact(Character*) override { ++opened; }
  void AddInteractable() override {
    // The manager may already be gone when a chest is switched off as the scene closes, so both
    // calls look it up afresh and do nothing without one.
    if (GameManager* m = GameManager::Instance()) m->AddInteractable(this);
  }
  void RemoveInteractable() override {
    if (GameManager* m = GameManager::Instance()) m->RemoveInteractable(this);
  }
  void DisplayInfo(Character*) override { ++shown; }
  eng::SceneObject* GetGameObject() override { return &Owner(); }
  // Registration follows the enabled state, so a disabled chest is not offered to the hero.
  void OnEnable() override { AddInteractable(); }
  void OnDisable() override { RemoveInteractable(); }
  int opened = 0;
  int shown = 0;
};

// A play scene with a floor, the touch rig fed by a script, a camera and the hero: a character
// with two attack moves and a player controller, on the second of two teams.
class PlayerControllerTest : public eng::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_TRUE(_dir.MakeCurrent());
    // The rig exists before the game manager wakes, as in a loaded scene: pausing switches it off.
    rig = &scene().CreateObject("Touch Rig").AddComponent<eng::TouchInputRig>();
    _manager = &scene().CreateObject("GameManager").AddComponent<GameManager>();
    _manager->_setup = eng::AssetRef<GameSetup>(&_setup);
    engine().AddSystem(&physics);
    input.AddSource(&script);
    engine().AddSystem(&input);
    _setup._terrainLayer = 1 << kTerrainLayer;
    _setup._obstacleLayer = 1 << kObstacleLayer;
    _setup._interactableLayer.Set(kInteractable);
    _setup._interactableInteractiongRange = 2;
    heroes._selfLayer.Set(16);
    enemies._selfLayer.Set(17);
    _setup._teams = {eng::AssetRef<TeamSettings>(&enemies), eng::AssetRef<TeamSettings>(&heroes)};
    _setup._playerTeam = TeamSettingsReference(1);

    clip = eng::AnimationClip::Parse(R"({"length": 0.5})", "test-clip");
    slash._id = "slash";
    slash._animation = eng::AssetRef<eng::AnimationClip>(clip.get());
    kick._id = "kick";
    kick._animation = eng::AssetRef<eng::AnimationClip>(clip.get());
    data._attack1 = eng::AssetRef<FightMove>(&slash);
    data._attack2 = eng::AssetRef<FightMove>(&kick);
    data._stats = StatBlock{.health = 100, .shieldRecoveryDelay = 1, .shieldRecoverySpeed = 1, .forwardSpeed = 5,
                            .rotationSpeed = 10, .movementDrag = 1, .groundRecoveryTime = 1, .damage = 1};
    data._defaultTeam = TeamSettingsReference(0);
    data._invincibilityTime = 0;

    eng::SceneObject& floor = scene().CreateObject("Floor");
    floor.SetLayer(kTerrainLayer);
    floor.GetTransform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<eng::BoxCollider>().SetSize({100, 1, 100});
    cameraObject = &scene().CreateObject("Camera");
    cameraObject->AddComponent<eng::Camera>();
  }

  void TearDown() override {
    EngineTest::TearDown();
    GameManager::ForgetPlayerData();
  }

  // `wrapped`: as the play scene has it, the controller on an object around the character's
  // template, the tree built first and woken parents first.
  void MakeHero(bool wrapped = false) {
    eng::SceneObject* wrapper = wrapped ? &scene().CreateObject("Hero", nullptr, false) : nullptr;
    hero = &eng::test::MakeFighter(
        scene(), data,
        {.name = "Warden", .layer = 11, .parent = wrapper ? &wrapper->GetTransform() : nullptr, .live = !wrapped});
    eng::SceneObject& o = hero->Owner();
    controller = &(wrapper ? *wrapper : o).AddComponent<PlayerController>();
    if (wrapper)
      scene().MakeLive(*wrapper);
    else
      o.SetActive(true);
    Frames(1);
    hero->OnAttack.Subscribe([this](const FightMove* move) { attacks.push_back(move); });
  }

  eng::Vec3 At() const { return hero->GetTransform().Position(); }
  // Presses for exactly one frame and runs it.
  void Tap(std::initializer_list<const char*> buttons) {
    // All taps are queued before the frame runs, so the buttons named together count as pressed in
    // the same frame.
    for (const char* b : buttons) script.TapButton(b);
    Frames(1);
  }

  GameManager* _manager = nullptr;
  GameSetup _setup;
  eng::test::TempDataDir _dir{"kf-control"};
  eng::PhysicsSystem physics;
  eng::InputSystem input;
  eng::ScriptedInputSource script;
  TeamSettings heroes, enemies;
  std::unique_ptr<eng::AnimationClip> clip;
  FightMove slash, kick;
  CharacterData data;
  eng::TouchInputRig* rig = nullptr;
  eng::SceneObject* cameraObject = nullptr;
  Character* hero = nullptr;
  PlayerController* controller = nullptr;
  std::vector<const FightMove*> attacks;
};

TEST_F(PlayerControllerTest, TheHeroIsRegisteredAsThePlayerOnThePlayersTeam) {
  // The test framework has already run SetUp once, so each pass resets the engine and builds the
  // scene anew.
  for (bool wrapped : {false, true}) {
    SCOPED_TRACE(wrapped ? "controller around the character" : "controller on the character");
    engine().Reset();
    SetUp();
    MakeHero(wrapped);
    ASSERT_EQ(controller->GetCharacter(), hero);
    EXPECT_EQ(_manager->Player(), hero);
    EXPECT_EQ(_manager->PlayerTransform(), &hero->GetTransform());
    EXPECT_EQ(_manager->PlayerControl(), controller);
    EXPECT_TRUE(hero->IsPlayer);
    EXPECT_TRUE(hero->AutoTarget());
    EXPECT_EQ(hero->Team(), 1) << "the player's team, not the kind's default";
    script.SetAxis("Vertical", 1);
    Frames(10);
    EXPECT_GT(hero->GetTransform().Position().z, 0.1f) << "the stick reaches the character";
    script.SetAxis("Vertical", 0);
    hero->Kill();
    // No frame has run since the kill, so the controller must pass the death on immediately.
    EXPECT_TRUE(_manager->IsGameOver()) << "its death is heard";
  }
}

TEST_F(PlayerControllerTest, PermanentUpgradesAddTheirAccumulatedAmountAtTheBoughtLevel) {
  using Upgrade = GameDatabase::Upgrade;
  GameDatabase database;
  auto upgrade = [](Upgrade::type type, std::vector<float> amounts) {
    Upgrade u;
    u._upgradeType = type;
    // The cost is the same 10 throughout; only the amounts matter to this test.
    for (float a : amounts) u._steps.push_back(Upgrade::Step{10, a});
    return u;
  };
  database._upgrades = {upgrade(Upgrade::type::Health, {10, 15, 40}), upgrade(Upgrade::type::Damage, {0.5f}),
                        upgrade(Upgrade::type::Shield, {5, 5})};
  // The database and the bought levels must be in place before MakeHero, because the hero takes up
  // its extra stats while starting.
  _setup._database = eng::AssetRef<GameDatabase>(&database);
  ASSERT_NE(GameManager::PlayerData(), nullptr);
  // Health bought twice, damage never, shield once.
  GameManager::PlayerData()->GenerateUpgradeLevels({1, -1, 0});
  MakeHero();
  // A level is the index of the last step bought, with -1 for none. Health at level 1 adds the
  // steps 0 and 1, 10 + 15 = 25, and leaves out the 40. Damage at -1 adds nothing, and shield at 0
  // adds its first 5.
  EXPECT_FLOAT_EQ(hero->ExtraStats()._health, 25);
  EXPECT_FLOAT_EQ(hero->ExtraStats()._damage, 0);
  EXPECT_FLOAT_EQ(hero->ExtraStats()._shield, 5);
}

TEST_F(PlayerControllerTest, SkillButtonsStartWithTheMandatorySkillOnTheFirstSkillInputOnly) {
  struct Fixed final : SkillBase {
    void GiveTo(eng::SceneObject&, float) const override {}
  } mandatory;
  mandatory._icon._texture = "mandatory";
  GameDatabase database;
  database._mandatorySkill = eng::AssetRef<SkillBase>(&mandatory);
  _setup._database = eng::AssetRef<GameDatabase>(&database);
  using Bravik::FightSystem::inputType;
  for (inputType type : {inputType::AttackB, inputType::AttackC}) {
    SCOPED_TRACE(static_cast<int>(type));
    eng::SceneObject& buttonObject = scene().CreateObject("Skill Button");
    AttackSkillButton& button = buttonObject.AddComponent<AttackSkillButton>();
    eng::Image& icon = scene().CreateObject("Icon", &buttonObject.GetTransform()).AddComponent<eng::Image>();
    button._type = type;
    button._icon = &icon;
    Frames(1);
    EXPECT_EQ(icon.Enabled(), type == inputType::AttackB);
    EXPECT_EQ(icon.GetSprite()._texture, type == inputType::AttackB ? "mandatory" : "");
  }
}

// The hero has a first and a second move only: the buttons of the others look disabled, and the
// buttons of the inputs no skill takes show their own icon.
TEST_F(PlayerControllerTest, MoveButtonsShowTheirIconAndLookDisabledWithoutAMove) {
  using Bravik::FightSystem::inputType;
  const struct {
    inputType type;
    const char* icon;
    bool disabled;
  } cases[] = {{inputType::AttackA, "builtin:sword", false},
               {inputType::AttackB, "", false},
               {inputType::AttackE, "builtin:star", true}};
  MakeHero();
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    eng::SceneObject& buttonObject = scene().CreateObject("Move Button");
    AttackSkillButton& button = buttonObject.AddComponent<AttackSkillButton>();
    eng::Image& icon = scene().CreateObject("Icon", &buttonObject.GetTransform()).AddComponent<eng::Image>();
    button._group = &buttonObject.AddComponent<eng::CanvasGroup>();
    button._type = c.type;
    button._icon = &icon;
    button._moveIcon._texture = c.icon;
    Frames(1);
    EXPECT_EQ(icon.GetSprite()._texture, c.icon);
    EXPECT_EQ(button.Disabled(), c.disabled);
    EXPECT_FLOAT_EQ(button._group->Alpha(), c.disabled ? button._disabledAlpha : 1);
  }
}

// A button drawn without an icon of its own shows the painted emblem of the hero's move on its
// input, and follows the move when another takes the input; a skill without a picture shows its
// emblem from the first frame.
TEST_F(PlayerControllerTest, ButtonsWithoutADrawnIconShowTheirMovesOrSkillsEmblem) {
  struct Named final : EmblemPainter {
    eng::Sprite Emblem(std::string_view name) override {
      eng::Sprite sprite;
      sprite._texture = "emblem " + std::string(name);
      return sprite;
    }
  } painter;
  EmblemPainter::SetCurrent(&painter);
  struct Fixed final : SkillBase {
    void GiveTo(eng::SceneObject&, float) const override {}
  } mandatory;
  mandatory._name = "Guard";
  GameDatabase database;
  database._mandatorySkill = eng::AssetRef<SkillBase>(&mandatory);
  _setup._database = eng::AssetRef<GameDatabase>(&database);
  FightMove spin;
  spin._id = "spin";
  spin._animation = kick._animation;
  data._attack5 = eng::AssetRef<FightMove>(&kick);
  MakeHero();
  const auto button = [&](Bravik::FightSystem::inputType type) -> eng::Image& {
    eng::SceneObject& buttonObject = scene().CreateObject("Button");
    AttackSkillButton& b = buttonObject.AddComponent<AttackSkillButton>();
    eng::Image& icon = scene().CreateObject("Icon", &buttonObject.GetTransform()).AddComponent<eng::Image>();
    b._type = type;
    b._icon = &icon;
    return icon;
  };
  eng::Image& fifth = button(Bravik::FightSystem::inputType::AttackE);
  eng::Image& skill = button(Bravik::FightSystem::inputType::AttackB);
  Frames(1);
  EXPECT_EQ(fifth.GetSprite()._texture, "emblem kick");
  EXPECT_EQ(skill.GetSprite()._texture, "emblem Guard");
  data._attack5 = eng::AssetRef<FightMove>(&spin);
  Frames(1);
  EXPECT_EQ(fifth.GetSprite()._texture, "emblem spin");
  EmblemPainter::SetCurrent(nullptr);
}

TEST_F(PlayerControllerTest, ASkillButtonCountsItsMovesCooldownDownInWholeSecondsRoundedUp) {
  kick._cooldown = 1.5f;
  eng::SceneObject& buttonObject = scene().CreateObject("Skill Button");
  AttackSkillButton& button = buttonObject.AddComponent<AttackSkillButton>();
  eng::Image& fill = scene().CreateObject("Fill", &buttonObject.GetTransform()).AddComponent<eng::Image>();
  eng::Text& text = scene().CreateObject("Seconds", &buttonObject.GetTransform()).AddComponent<eng::Text>();
  button._type = Bravik::FightSystem::inputType::AttackB;
  button._cooldownImage = &fill;
  button._cooldownText = &text;
  MakeHero();
  EXPECT_FALSE(text.Enabled()) << "no cooldown yet";
  Tap({"Fire2"});
  // Ends the move but not its cooldown, which is what the button shows.
  hero->CancelMove();
  const Character::Cooldown* cooldown = hero->GetMoveCooldown(&kick);
  ASSERT_NE(cooldown, nullptr);
  struct Stop {
    float below;
    const char* shown;
  };
  // Both stops tell rounding up from rounding to nearest: just under 1.2 must show 2 instead of 1,
  // and just under 0.3 must show 1 instead of 0.
  for (const Stop& stop : {Stop{1.2f, "2"}, Stop{0.3f, "1"}}) {
    SCOPED_TRACE(stop.shown);
    // The count of 200 keeps the loop from running forever should the timer stop falling.
    for (int i = 0; i < 200 && cooldown->Timer > stop.below; ++i) Frames(1);
    ASSERT_GT(cooldown->Timer, 0);
    // Refreshed by hand so that the text and the fill belong to exactly the timer value they are
    // compared with.
    button.RefreshUI();
    EXPECT_TRUE(text.Enabled());
    EXPECT_EQ(text.GetText(), stop.shown);
    // The fill is the share of the cooldown still left: 1.2 of 1.5 seconds would be 0.8.
    EXPECT_NEAR(fill.FillAmount(), cooldown->Timer / 1.5f, 1e-5);
  }
  for (int i = 0; i < 200 && cooldown->Timer > 0; ++i) Frames(1);
  button.RefreshUI();
  EXPECT_FALSE(text.Enabled()) << "ready again";
  EXPECT_EQ(fill.FillAmount(), 0);
}

TEST_F(PlayerControllerTest, TheCameraIsFoundAndAGoneHeroIsForgotten) {
  MakeHero();
  // Nothing in the fixture hands the camera to the controller, so it has to find it in the scene.
  EXPECT_EQ(controller->CameraTransform(), &cameraObject->GetTransform());
  engine().Destroy(hero->Owner());
  // Gives the engine a frame to carry out the removal before the manager is asked.
  Frames(1);
  EXPECT_EQ(_manager->Player(), nullptr) << "no dangling hero";
}

TEST_F(PlayerControllerTest, TheStickWalksRelativeToTheCamera) {
  struct Case {
    const char* name;
    float cameraYaw;
    float horizontal, vertical;
    eng::Vec3 direction;
  };
  // With the camera turned by 90 degrees its forward is +x and its right is -z, so the same stick
  // positions have to lead there.
  const Case cases[] = {
      {"up, camera along +z", 0, 0, 1, {0, 0, 1}},
      {"right, camera along +z", 0, 1, 0, {1, 0, 0}},
      {"up, camera turned to +x", 90, 0, 1, {1, 0, 0}},
      {"right, camera turned to +x", 90, 1, 0, {0, 0, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine().Reset();
    attacks.clear();
    SetUp();
    // Looking down at 50 degrees: the tilt must not shorten or bend the walk.
    cameraObject->GetTransform().SetRotation(eng::Math::Euler({50, c.cameraYaw, 0}));
    MakeHero();
    const eng::Vec3 start = At();
    script.SetAxis("Horizontal", c.horizontal);
    script.SetAxis("Vertical", c.vertical);
    Frames(30);
    const eng::Vec3 moved = At() - start;
    // Also guards the line below, since a hero that had not moved would give a vector that cannot
    // be normalised.
    ASSERT_GT(glm::length(moved), 1.0f);
    // Both vectors have length 1, so their dot product is 1 when they point the same way; the
    // tolerance allows about 2.6 degrees.
    EXPECT_NEAR(glm::dot(glm::normalize(eng::Vec3(moved.x, 0, moved.z)), c.direction), 1, 1e-3);
    // The script outlives the engine reset, so a stick left tilted would leak into the next case.
    script.SetAxis("Horizontal", 0);
    script.SetAxis("Vertical", 0);
  }
}

TEST_F(PlayerControllerTest, EachPressAttacksOnceAndTheFirstButtonWins) {
  MakeHero();
  script.PressButton("Fire1");
  Frames(5);
  ASSERT_EQ(attacks.size(), 1u) << "holding is one press";
  EXPECT_EQ(attacks[0], &slash);
  // With the move gone the hero could attack again, so a button still held would show up as a
  // second attack if it counted as a new press.
  hero->CancelMove();
  Frames(2);
  EXPECT_EQ(attacks.size(), 1u) << "still the same press";
  script.ReleaseButton("Fire1");
  // A frame has to see the button up before the next press can count as new.
  Frames(1);
  // Frees the hero from whatever it is doing, so that only the order of the buttons decides the
  // next move.
  hero->CancelMove();
  Tap({"Fire2", "Fire3"});
  ASSERT_EQ(attacks.size(), 2u);
  EXPECT_EQ(attacks[1], &kick) << "Fire2 comes first; Fire3 has no move and is not tried";
  hero->CancelMove();
  Tap({"Fire1"});
  ASSERT_EQ(attacks.size(), 3u);
  EXPECT_EQ(attacks[2], &slash);
}

TEST_F(PlayerControllerTest, NothingWhilePausedNorInTheFirstFrameAfter) {
  MakeHero();
  script.SetAxis("Vertical", 1);
  _manager->Pause(true);
  // Taken after the pause begins, so it also covers the pause's very first frame.
  const eng::Vec3 start = At();
  script.PressButton("Fire1");
  Frames(10);
  EXPECT_FALSE(rig->Owner().ActiveSelf()) << "the rig is off during the pause";
  EXPECT_LT(glm::length(At() - start), 1e-4f);
  EXPECT_TRUE(attacks.empty());
  // Let go during the pause, so the tap after it is a new press and not the rest of this one.
  script.ReleaseButton("Fire1");
  Frames(1);
  _manager->Pause(false);
  Tap({"Fire1"});
  EXPECT_TRUE(attacks.empty()) << "the tap that closed the pause does not attack";
  Frames(1);  // let go, so the next tap is a new press
  // Shows that only the one frame was swallowed and input works again afterwards.
  Tap({"Fire1"});
  EXPECT_EQ(attacks.size(), 1u);
}

// A heavy hit landed by or on the hero holds the game for the hit-stop (three frames of 1/60 s
// for 0.05 s); a plain hit, or one between others, does not.
TEST_F(PlayerControllerTest, HeavyHitsOnOrByTheHeroHoldTheGameForTheHitStop) {
  MakeHero();
  using Bravik::FightSystem::hitType;
  enum Who { Hero, Foe, Other };
  const struct {
    const char* name;
    hitType type;
    Who caster, target;
    bool stops;
  } cases[] = {{"hero knocks back", hitType::Knockback, Hero, Foe, true},
               {"hero knocked up", hitType::Knockup, Foe, Hero, true},
               {"plain hit", hitType::Hit, Hero, Foe, false},
               {"between others", hitType::Knockback, Foe, Other, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh ones each time: a knocked-back character may not be hit again at once.
    Character* const who[] = {hero, &eng::test::MakeFighter(scene(), data, {.name = "Foe", .layer = 11}),
                        &eng::test::MakeFighter(scene(), data, {.name = "Other", .layer = 11})};
    Bravik::FightSystem::HitFrameData hit;
    hit._hitData._hitType = c.type;
    hit._hitData._damage = 1;
    Bravik::FightSystem::HitRecords records;
    ASSERT_TRUE(hit.DamageTarget(who[c.caster], records, *who[c.target], {}, 0, nullptr));
    EXPECT_EQ(_manager->HitStopped(), c.stops);
    EXPECT_EQ(eng::Time::TimeScale(), c.stops ? 0.f : 1.f);
    Frames(3);
    EXPECT_FALSE(_manager->HitStopped());
    EXPECT_EQ(eng::Time::TimeScale(), 1.f);
  }
}

TEST_F(PlayerControllerTest, APressDuringAHitStopAttacksWhenItEnds) {
  MakeHero();
  _manager->HitStop(0.05f);
  Tap({"Fire2"});
  EXPECT_TRUE(attacks.empty()) << "held: nothing moves yet";
  Frames(3);
  ASSERT_EQ(attacks.size(), 1u) << "kept, not lost";
  EXPECT_EQ(attacks[0], &kick);
  _manager->Pause(true);
  EXPECT_FALSE(_manager->HitStopped() && eng::Time::TimeScale() > 0);
  _manager->Pause(false);
  _manager->HitStop(0.05f);
  Tap({"Fire1"});
  _manager->Pause(true);
  Frames(5);
  _manager->Pause(false);
  hero->CancelMove();
  Frames(2);
  EXPECT_EQ(attacks.size(), 1u) << "a pause drops what the hit-stop kept";
}

TEST_F(PlayerControllerTest, DisabledInputReachesNothing) {
  MakeHero();
  controller->EnableInput(false);
  script.SetAxis("Vertical", 1);
  const eng::Vec3 start = At();
  Tap({"Fire1"});
  // The stick stays tilted through these frames, so a hero that still listened would move well
  // past the tolerance.
  Frames(10);
  EXPECT_LT(glm::length(At() - start), 1e-4f);
  EXPECT_TRUE(attacks.empty());
}

TEST_F(PlayerControllerTest, TheHerosDeathEndsTheGame) {
  MakeHero();
  int gameOvers = 0;
  _manager->OnGameOver.Subscribe([&] { ++gameOvers; });
  hero->Kill();
  EXPECT_TRUE(_manager->IsGameOver());
  // Counted rather than just noticed, so a death announced twice would fail.
  EXPECT_EQ(gameOvers, 1);
}

TEST_F(PlayerControllerTest, FireOneOpensANearbyChestUnlessAMoveRunsAndItsIconSaysSo) {
  eng::SceneObject& chestObject = scene().CreateObject("Chest");
  // The hero looks for chests on the layer set as `_interactableLayer`; on another one this chest
  // would go unnoticed.
  chestObject.SetLayer(kInteractable);
  // At 1 unit to the side it is within the interaction range of 2 set in SetUp.
  chestObject.GetTransform().SetPosition({1, 0.5f, 0});
  chestObject.AddComponent<eng::SphereCollider>();
  Chest& chest = chestObject.AddComponent<Chest>();
  eng::SceneObject& buttonObject = scene().CreateObject("Attack Button");
  eng::Image& icon = buttonObject.AddComponent<eng::Image>();
  AttackButton& button = buttonObject.AddComponent<AttackButton>();
  button._icon = &icon;
  // The texture names only serve to tell the two icons apart.
  button._attackIcon._texture = "ui/sword.png";
  button._interactIcon._texture = "ui/hand.png";
  MakeHero();
  Frames(10);  // a sensor scan or two
  ASSERT_TRUE(controller->CanInteract());
  EXPECT_GT(chest.shown, 0);
  EXPECT_EQ(icon.GetSprite()._texture, "ui/hand.png");
  Tap({"Fire1"});
  EXPECT_EQ(chest.opened, 1);
  // The press was spent on the chest, so it must not start an attack as well.
  EXPECT_TRUE(attacks.empty());
  // The kick is deliberately not cancelled. Its clip lasts half a second, so it is still running
  // when Fire1 is tapped a frame later.
  Tap({"Fire2"});
  ASSERT_EQ(attacks.size(), 1u);
  Tap({"Fire1"});
  EXPECT_EQ(chest.opened, 1) << "a running move turns the button back into an attack";
  // Moved well outside the range of 2; the frames that follow give the next scan time to drop it.
  chestObject.GetTransform().SetPosition({10, 0.5f, 0});
  Frames(10);
  EXPECT_FALSE(controller->CanInteract());
  EXPECT_EQ(icon.GetSprite()._texture, "ui/sword.png");
}

}  // namespace
