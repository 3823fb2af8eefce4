/*
 * Checks that coins picked up in the world fly to the counter as an effect and that their gold is
 * credited on arrival, once per flight. The picker instantiates an effect for a flight, takes it
 * back when the effect has finished and hands it out again, so overlapping flights need separate
 * copies. Timing is counted in frames of 0.02 s against a flight of 0.5 s. The last test covers
 * the rule that the first picker stays the shared instance.
 */
#include "dungeon/props/CoinEffect.h"
#include "dungeon/props/CoinPicker.h"
#include "dungeon/props/PropsFixture.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "support/TempContent.h"

#include <vector>

namespace props::test {
namespace {

// A coin picker at the counter (10, 5, 0) whose effect has two trails and a burst.
class CoinPickerTest : public PropsTest {
 protected:
  void SetUp() override {
    PropsTest::SetUp();
    content = std::make_unique<eng::test::TempContent>();
    // Both curves start and end at 0 with their peak halfway, so whatever multiplier is drawn,
    // they add no offset at the start or at the counter.
    content->Write("coins.json", R"({"name": "Coins",
      "components": [{"type": "CoinEffect", "trails": ["A", "B"], "particles": "Burst", "hangonTime": 0.2,
                      "heightCurves": [[[0, 0], [0.5, 1], [1, 0]]], "zCurves": [[[0, 0], [0.5, 1], [1, 0]]],
                      "heightMultiMinMax": [1, 2], "zMultiMinMax": [0.5, 1]}],
      "children": [{"name": "A", "components": [{"type": "TrailRenderer"}]},
                   {"name": "B", "components": [{"type": "TrailRenderer"}]},
                   {"name": "Burst", "components": [{"type": "ParticleSystem", "_playOnAwake": false}]}]})");
    const eng::Template* effect = eng::Assets::LoadTemplate("coins.json");
    ASSERT_NE(effect, nullptr) << (eng::Assets::Errors().empty() ? "" : eng::Assets::Errors().back());
    eng::SceneObject& o = scene().CreateObject("Counter");
    // The prefab and flight time are set before the picker wakes.
    o.SetActive(false);
    o.GetTransform().SetPosition({10, 5, 0});
    picker = &o.AddComponent<CoinPicker>();
    picker->effectPrefab = eng::TemplateRef(effect);
    picker->pickupTime = 0.5f;
    o.SetActive(true);
    ASSERT_NE(GameManager::PlayerData(), nullptr);
    // Gold() reports the change since this point, so the tests do not depend on what the player
    // starts with.
    startGold = GameManager::PlayerData()->Gold();
  }
  void TearDown() override {
    PropsTest::TearDown();
    content.reset();
  }
  int32_t Gold() const { return GameManager::PlayerData()->Gold() - startGold; }
  std::vector<CoinEffect*> Effects() {
    std::vector<CoinEffect*> out;
    // The second argument includes inactive objects, so effects waiting for reuse are counted as
    // well as flying ones.
    engine().FindObjectsOfType(out, true);
    return out;
  }

  std::unique_ptr<eng::test::TempContent> content;
  CoinPicker* picker = nullptr;
  int32_t startGold = 0;
};

TEST_F(CoinPickerTest, TheGoldIsCreditedOnceWhenTheCoinsArriveNotAtTheStart) {
  picker->Pickup({0, 1, 0}, 7);
  ASSERT_EQ(Effects().size(), 1u);
  CoinEffect& effect = *Effects()[0];
  EXPECT_TRUE(effect.TrailsActive());
  Frames(20);  // 0.4 s of 0.5
  EXPECT_EQ(Gold(), 0) << "still flying";
  const eng::Vec3 mid = scene().Find("Coins")->GetTransform().Find("A")->Position();
  EXPECT_GT(mid.x, 5) << "the trail travels towards the counter";
  Frames(6);
  EXPECT_EQ(Gold(), 7) << "arrived";
  EXPECT_FALSE(effect.TrailsActive());
  Frames(30);
  EXPECT_EQ(Gold(), 7) << "credited exactly once";
  EXPECT_FALSE(effect.Owner().ActiveSelf()) << "idle again after the burst";
  EXPECT_EQ(picker->IdleEffects(), 1u);
}

TEST_F(CoinPickerTest, FlightsAtOnceUseTheirOwnEffectsAndFinishedOnesAreReused) {
  picker->Pickup({0, 1, 0}, 3);
  Frames(5);
  picker->Pickup({0, 1, 4}, 4);
  EXPECT_EQ(Effects().size(), 2u);
  // The first flight is now 5 + 22 = 27 frames old, or 0.54 s, and has arrived. The second is 22
  // frames old, or 0.44 s, and still has 0.06 s to go.
  Frames(22);
  EXPECT_EQ(Gold(), 3) << "the first flight arrived, the second not yet";
  Frames(40);
  EXPECT_EQ(Gold(), 7);
  EXPECT_EQ(picker->IdleEffects(), 2u);
  picker->Pickup({0, 1, 0}, 1);
  EXPECT_EQ(Effects().size(), 2u) << "no new copy";
  EXPECT_EQ(picker->IdleEffects(), 1u);
}

TEST_F(CoinPickerTest, ASecondPickerComplainsAndTheFirstStaysTheInstance) {
  // The capture must exist before the second picker is added, as the complaint is logged while
  // that happens.
  eng::LogCapture log;
  scene().CreateObject("Another").AddComponent<CoinPicker>();
  EXPECT_TRUE(log.Contains("Multiple coin pickers active on scene."));
  EXPECT_EQ(CoinPicker::Instance(), picker);
}

}  // namespace
}  // namespace props::test
