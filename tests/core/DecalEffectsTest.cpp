#include "core/GameManager.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/DecalRenderer.h"
#include "engine/storage/DataDirectory.h"
#include "progression/SaveManager.h"
#include "support/EngineFixture.h"

#include <filesystem>

namespace {

class DecalEffects : public eng::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    eng::DataDirectory::SetCurrent(std::filesystem::temp_directory_path() / ("kf-decals-" + std::to_string(::getpid())));
    // The mask has to contain the floor's layer 8, or the search for ground below a point finds
    // nothing.
    setup._terrainLayer = 1 << 8;
    eng::SceneObject& floor = scene().CreateObject("Floor");
    floor.SetLayer(8);
    floor.GetTransform().SetPosition({0, -0.5f, 0});  // top face at y = 0
    floor.AddComponent<eng::BoxCollider>().SetSize({20, 1, 20});
    shadows = &scene().CreateObject("Shadows").AddComponent<eng::DecalRenderer>();
    splats = &scene().CreateObject("Splats").AddComponent<eng::DecalRenderer>();
    splats->_clearEachFrame = false;
    // Created outside the live scene so that the setup and both renderers are in place when
    // MakeLive starts the manager.
    eng::SceneObject& holder = scene().CreateObject("GameManager", nullptr, false);
    gm = &holder.AddComponent<GameManager>();
    gm->_setup = eng::AssetRef<GameSetup>(&setup);
    gm->_blobShadowRenderer = shadows;
    gm->_bloodSplatRenderer = splats;
    scene().MakeLive(holder);
  }
  eng::LogCapture quiet;  // no save manager in this scene
  GameSetup setup;
  GameManager* gm = nullptr;
  eng::DecalRenderer* shadows = nullptr;
  eng::DecalRenderer* splats = nullptr;
};

TEST_F(DecalEffects, BlobShadowShrinksWithHeightAndNeedsAFloorWithinFiveUnits) {
  // An expectedSize below zero stands for no decal at all.
  struct Case { float height; float expectedSize; } cases[] = {
      {2.9f, 1.f},    // the ray starts 0.1 higher: 3 units above the floor, a third of 3
      {0.4f, 3.f},    // closer than 1 unit: full size
      {6.f, -1.f},    // more than 5 units of drop: nothing
  };
  for (const auto& c : cases) {
    // No frame runs between the cases, so the previous shadow has to be removed by hand for the
    // count to be 1.
    shadows->Clear();
    gm->BlobShadow({1, c.height, 2}, 3);
    if (c.expectedSize < 0) {
      EXPECT_EQ(shadows->Count(), 0u) << c.height;
      continue;
    }
    ASSERT_EQ(shadows->Count(), 1u) << c.height;
    const eng::Decal& d = shadows->Decals()[0];
    EXPECT_NEAR(d.width, c.expectedSize, 1e-3f) << c.height;
    // The floor's top is at y = 0, so the height of the decal is the offset itself.
    EXPECT_NEAR(d.position.y, setup.BlobShadowOffset(), 1e-3f);
    EXPECT_FLOAT_EQ(d.position.x, 1);
    EXPECT_EQ(d.color, (eng::Color32{0, 0, 0, 255}));
  }
}

TEST_F(DecalEffects, UnderRealShadowsTheBlobShrinksToAFaintContactShadow) {
  auto& save = scene().CreateObject("SaveManager").AddComponent<SaveManager>();
  save.PlayerSettingsPreferences().Shadows().Value = true;
  gm->BlobShadow({0, 0.4f, 0}, 2);
  ASSERT_EQ(shadows->Count(), 1u);
  const eng::Decal& d = shadows->Decals()[0];
  EXPECT_NEAR(d.width, 2 * GameManager::kContactShadowScale, 1e-3f);
  EXPECT_LT(d.color.a, 255);
  EXPECT_GT(d.color.a, 0);
}

TEST_F(DecalEffects, BloodSplatsSitOnTheFloorAtThePointWithARandomScaleAndTile) {
  // Fifty splats at one point give the random width and tile a chance to leave their bounds.
  for (int i = 0; i < 50; ++i) gm->BloodSplat({3, 1, -2}, 0.5f, {0.6f, 0, 0, 1});
  ASSERT_EQ(splats->Count(), 50u);
  for (const eng::Decal& d : splats->Decals()) {
    EXPECT_FLOAT_EQ(d.position.x, 3);
    EXPECT_FLOAT_EQ(d.position.z, -2);
    // The point is at y = 1, yet the splat lies just above the floor, so its height comes from the
    // ground and not from the argument.
    EXPECT_NEAR(d.position.y, 0.1f, 1e-3f);
    EXPECT_GE(d.width, 0.45f - 1e-4f);
    EXPECT_LE(d.width, 0.95f + 1e-4f);
    EXPECT_GE(d.tile, 0);
    EXPECT_LE(d.tile, 3);
    EXPECT_EQ(d.color, eng::ToColor32({0.6f, 0, 0, 1}));
  }
  // A draw for scale or tile from the game stream would change this hash and shift the random
  // numbers that gameplay gets afterwards.
  const uint64_t gameStream = eng::Random::Game().StateHash();
  gm->BloodSplat({0, 1, 0}, 1, {1, 0, 0, 1});
  EXPECT_EQ(eng::Random::Game().StateHash(), gameStream);  // looks only: the game stream is untouched
}

}  // namespace
