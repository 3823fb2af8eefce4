/*
 * Checks a health bar that follows an enemy on the screen, from its hidden start through showing,
 * fading and moving to its removal. The fixture puts physics, a game manager, a camera and the
 * enemy's stats in place; each test then makes an enemy, makes a bar and ties the two with Setup.
 * Damage goes straight to the enemy, and the bar is expected to answer within the same call, so
 * many checks run without a frame in between. Following, fading and removal need frames, which the
 * tests step by hand at 60 to the second.
 */
#include "UiTestSupport.h"

#include "core/GameSetup.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "fight/Character.h"
#include "fight/CharacterData.h"
#include "fight/Health.h"
#include "fight/HitFrameData.h"
#include "fight/records/DeathTypes.h"
#include "support/Fighter.h"
#include "support/StatBlock.h"
#include "ui/FloatingHealthbar.h"

#include <gtest/gtest.h>

namespace {

using Bravik::FightSystem::Character;
using Bravik::FightSystem::CharacterData;
using Bravik::FightSystem::DeathTypeReference;
using Bravik::FightSystem::DeathTypes;
using Bravik::FightSystem::HitData;
using Bravik::UI::FloatingHealthbar;
using eng::test::StatBlock;

// An enemy with 100 health and 20 shield (no regeneration), a camera looking down +z from the
// origin, and a bar with health, shield and a canvas group, faded after 0.5 s.
class FloatingHealthbarTest : public ui_test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    engine().AddSystem(&physics);
    fall._name = "Fall";
    // The single entry here is what DeathTypeReference(0) in Hit stands for, so the list has to
    // stay in step with that index.
    setup._deathTypes = {eng::AssetRef<DeathTypes>(&fall)};
    setup._uiSettings._healthbarFadeDelay = 0.5f;
    MakeGameManager(&setup);
    kind._stats = StatBlock{.health = 100, .shield = 20, .shieldRecoveryDelay = 100, .forwardSpeed = 1,
                            .rotationSpeed = 10, .movementDrag = 4, .groundRecoveryTime = 0.7f, .damage = 1};
    // Some tests land two hits with no frame between them, and a span of invincibility could
    // swallow the second.
    kind._invincibilityTime = 0;

    eng::SceneObject& cam = scene().CreateObject("Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<eng::Camera>();
  }

  // Built not live, so the character already has its data when MakeLive wakes it; the one frame
  // lets it settle before a bar is tied to it.
  Character& MakeEnemy(const eng::Vec3& at) {
    eng::LogCapture quiet;
    Character& c = eng::test::MakeFighter(
        scene(), kind, {.name = "Enemy", .at = at, .live = false, .standingCapsule = false, .kinematicBody = false});
    scene().MakeLive(c.Owner());
    Frames(1);
    return c;
  }

  // The whole tree stays not live until the fills, group and size settings are in place, so the
  // bar never wakes half wired. The width of 50 is the base that the relative size test counts
  // from.
  FloatingHealthbar& MakeBar(bool relativeSize = false) {
    eng::SceneObject& o = scene().CreateObject("Healthbar", nullptr, false);
    o.AddComponent<eng::RectTransform>()._sizeDelta = {50, 8};
    auto& group = o.AddComponent<eng::CanvasGroup>();
    eng::SceneObject& healthFill = scene().CreateObject("Fill", &o.GetTransform(), false);
    eng::SceneObject& shieldFill = scene().CreateObject("Shield", &o.GetTransform(), false);
    auto& bar = o.AddComponent<FloatingHealthbar>();
    bar._fillbar = &healthFill.AddComponent<eng::Image>();
    bar._shieldFillbar = &shieldFill.AddComponent<eng::Image>();
    bar._group = &group;
    bar._offset = {0, 0.5f, 0};
    bar._relativeSize = relativeSize;
    bar._relativeSizeMultiplier = 0.1f;
    scene().MakeLive(o);
    return bar;
  }

  // Strikes without an attacker or stun, and takes effect before it returns, so callers can check
  // the bar at once.
  static void Hit(Character& c, float damage) {
    HitData hit;
    hit._damage = damage;
    hit._stunTime = 0;
    eng::LogCapture quiet;
    c.Damage(nullptr, hit, DeathTypeReference(0), 0);
  }

  // These are handed out by address, so they are members rather than locals of SetUp and outlast
  // the test body and TearDown.
  eng::PhysicsSystem physics;
  GameSetup setup;
  CharacterData kind;
  DeathTypes fall;
};

TEST_F(FloatingHealthbarTest, StartsHiddenWithTheCharactersPercentagesAndShowsOnAHit) {
  Character& enemy = MakeEnemy({0, 0, 10});
  FloatingHealthbar& bar = MakeBar();
  bar.Setup(enemy);
  EXPECT_FALSE(bar.Shown());
  EXPECT_FLOAT_EQ(bar._group->Alpha(), 0);
  EXPECT_FLOAT_EQ(bar._fillbar->FillAmount(), 1);
  EXPECT_FLOAT_EQ(bar._shieldFillbar->FillAmount(), 1);

  Hit(enemy, 10);  // the shield soaks it first
  EXPECT_TRUE(bar.Shown());
  EXPECT_FLOAT_EQ(bar._group->Alpha(), 1);
  EXPECT_FLOAT_EQ(bar._fillbar->FillAmount(), enemy.GetHealth().PercentHealth());
  EXPECT_FLOAT_EQ(bar._shieldFillbar->FillAmount(), enemy.GetHealth().PercentShield());
  EXPECT_LT(bar._shieldFillbar->FillAmount(), 1);

  // The three hits add up to 110, under the 120 of health and shield together, so the enemy is
  // still there to compare with.
  Hit(enemy, 50);  // breaks what is left of the shield
  Hit(enemy, 50);
  EXPECT_FLOAT_EQ(bar._fillbar->FillAmount(), enemy.GetHealth().PercentHealth());
  EXPECT_LT(bar._fillbar->FillAmount(), 1);
  EXPECT_FLOAT_EQ(bar._shieldFillbar->FillAmount(), enemy.GetHealth().PercentShield());
}

TEST_F(FloatingHealthbarTest, FadesAfterTheDelaySinceTheLastHit) {
  Character& enemy = MakeEnemy({0, 0, 10});
  FloatingHealthbar& bar = MakeBar();
  bar.Setup(enemy);
  Hit(enemy, 5);
  Frames(20);  // 0.33 s
  EXPECT_TRUE(bar.Shown());
  Hit(enemy, 5);  // restarts the count
  EXPECT_FLOAT_EQ(bar.DisplayTime(), 0);
  // By now 40 frames, 0.67 s, have passed since the first hit, beyond the 0.5 s delay; the bar is
  // still shown only if the second hit restarted the count.
  Frames(20);
  EXPECT_TRUE(bar.Shown());
  Frames(12);  // 0.53 s since the last hit
  EXPECT_FALSE(bar.Shown());
  EXPECT_FLOAT_EQ(bar._group->Alpha(), 0);
}

TEST_F(FloatingHealthbarTest, FollowsItsCharacterOnTheScreen) {
  Character& enemy = MakeEnemy({0, 0, 10});
  FloatingHealthbar& bar = MakeBar();
  bar.Setup(enemy);
  Frames(1);
  eng::Camera* camera = eng::Camera::Main();
  ASSERT_NE(camera, nullptr);
  const eng::Vec3 top = enemy.CharacterCollider()->WorldBounds().max;
  EXPECT_NEAR(bar.AnchorPoint().y, top.y + 0.5f, 1e-4);
  eng::Vec3 expected = camera->WorldToScreenPoint(bar.AnchorPoint());
  EXPECT_NEAR(bar.GetTransform().Position().x, expected.x, 1e-3);
  EXPECT_NEAR(bar.GetTransform().Position().y, expected.y, 1e-3);
  EXPECT_FLOAT_EQ(bar.GetTransform().Position().z, 0);

  const float before = bar.GetTransform().Position().x;
  enemy.TeleportBody(enemy.GetTransform().Position() + eng::Vec3(2, 0, 0));
  Frames(1);
  // The anchor moved with the enemy, so the expected point is worked out again; the comparison
  // with the old x then rules out both having stayed put.
  expected = camera->WorldToScreenPoint(bar.AnchorPoint());
  EXPECT_NEAR(bar.GetTransform().Position().x, expected.x, 1e-3);
  EXPECT_NE(bar.GetTransform().Position().x, before);
}

TEST_F(FloatingHealthbarTest, GoesAwayOnTheEmptyingHitOrWithItsCharacter) {
  Character& enemy = MakeEnemy({0, 0, 10});
  FloatingHealthbar& bar = MakeBar();
  bar.Setup(enemy);
  // The bar is destroyed during this test, so its end is read through this reference, which turns
  // false, and not through `bar`.
  eng::Ref<FloatingHealthbar> alive(&bar);
  Hit(enemy, 50);
  Frames(1);
  ASSERT_TRUE(alive);
  Hit(enemy, 500);
  // The bar must let go of the events during the hit itself, a frame before it is gone, or a later
  // event could reach a destroyed object.
  EXPECT_FALSE(enemy.OnDamage.HasSubscribers());
  EXPECT_FALSE(enemy.OnDie.HasSubscribers());
  Frames(1);
  EXPECT_FALSE(alive);

  Character& killed = MakeEnemy({-3, 0, 10});
  FloatingHealthbar& third = MakeBar();
  third.Setup(killed);
  eng::Ref<FloatingHealthbar> thirdAlive(&third);
  {
    eng::LogCapture quiet;
    // Dies without a damaging hit, so the bar has to learn of it from the death event.
    killed.Kill();
  }
  EXPECT_FALSE(killed.OnDie.HasSubscribers());
  Frames(1);
  EXPECT_FALSE(thirdAlive);

  Character& other = MakeEnemy({3, 0, 10});
  FloatingHealthbar& second = MakeBar();
  second.Setup(other);
  eng::Ref<FloatingHealthbar> secondAlive(&second);
  // Here the enemy's object is removed without dying, so the bar has to notice that its character
  // is missing.
  engine().Destroy(other.Owner());
  Frames(2);
  EXPECT_FALSE(secondAlive);
}

TEST_F(FloatingHealthbarTest, RelativeSizeWidensByOverallHealth) {
  Character& enemy = MakeEnemy({0, 0, 10});
  FloatingHealthbar& bar = MakeBar(true);
  bar.Setup(enemy);
  EXPECT_FLOAT_EQ(bar.OriginalSize(), 50);
  EXPECT_FLOAT_EQ(bar.GetComponent<eng::RectTransform>()->SizeDelta().x, 50 + 100 * 0.1f);
  Hit(enemy, 5);  // refreshing again starts from the original width, not the widened one
  // 50 + 100 * 0.1 = 60 again; widening the already widened bar would give 70.
  EXPECT_FLOAT_EQ(bar.GetComponent<eng::RectTransform>()->SizeDelta().x, 60);
}

}  // namespace
