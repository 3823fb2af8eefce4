/*
 * Poses a small model, a parent with one child called Arm, from a one-second clip and reads back
 * the arm's rotation and the poser's time.
 */
#include "FightTestSupport.h"

#include "engine/animation/AnimationClip.h"
#include "engine/render/MeshRenderer.h"
#include "fight/Poser.h"

#include <cmath>
#include <memory>

namespace Bravik::FightSystem::test {
namespace {

class PoserTest : public FightTest {
 protected:
  void SetUp() override {
    FightTest::SetUp();
    clip = eng::AnimationClip::Parse(
        R"({"length": 1, "tracks": [{"path": "Arm", "rotation": [[0, 0, 0, 0], [1, 0, 90, 0]]}]})", "pose-clip");
  }
  Poser& Model(bool drawn) {
    eng::SceneObject& model = scene().CreateObject("Model");
    arm = &scene().CreateObject("Arm", &model.GetTransform()).GetTransform();
    // The renderer is what separates the two tests: without one, Pose changes neither the time nor
    // the rotation.
    if (drawn) arm->Owner().AddComponent<eng::MeshRenderer>()._mesh = eng::MeshRenderer::Box;
    Poser& p = model.AddComponent<Poser>();
    p._animation = eng::AssetRef<eng::AnimationClip>(clip.get());
    return p;
  }
  std::unique_ptr<eng::AnimationClip> clip;
  eng::Transform* arm = nullptr;
};

TEST_F(PoserTest, PutsTheModelInTheClipsPoseAtTheTime) {
  Poser& p = Model(true);
  p.Pose(1);
  EXPECT_EQ(p.Time(), 1);
  // A quaternion and its negative are the same rotation, so the absolute dot product is compared
  // with 1.
  EXPECT_NEAR(std::fabs(glm::dot(arm->LocalRotation(), eng::Math::Euler(0, 90, 0))), 1, 1e-4f);
  // Halfway between the keys at 0 and 90 degrees gives 45.
  p.Pose(0.5f);
  EXPECT_NEAR(std::fabs(glm::dot(arm->LocalRotation(), eng::Math::Euler(0, 45, 0))), 1, 1e-3f);
}

TEST_F(PoserTest, AModelWithoutRenderersIsLeftAlone) {
  Poser& p = Model(false);
  p.Pose(1);
  EXPECT_EQ(p.Time(), 0);
  EXPECT_EQ(arm->LocalRotation(), eng::Quat(1, 0, 0, 0));
}

}  // namespace
}  // namespace Bravik::FightSystem::test
