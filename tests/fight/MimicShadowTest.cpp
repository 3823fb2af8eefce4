/*
 * Checks the two kinds of character shadow, one that copies the caster's meshes as a whole and one
 * that also follows its bones. The fixture builds a small caster, and Shadow attaches either kind
 * to an object of its own. The copies are made while frames run, so each test sets its options
 * first, runs frames, and only then looks at the copy. Moving or destroying the caster afterwards
 * shows what the shadow keeps following.
 */
#include "FightTestSupport.h"

#include "engine/core/Engine.h"
#include "engine/render/MeshRenderer.h"
#include "fight/MimicMeshShadow.h"
#include "fight/MimicSkinnedShadow.h"

#include <cmath>
#include <memory>

namespace Bravik::FightSystem::test {
namespace {

// A caster with a body and two bones of the same name, each drawn by a box.
class MimicShadowTest : public FightTest {
 protected:
  void SetUp() override {
    FightTest::SetUp();
    material = std::make_unique<eng::Material>();
    caster = &scene().CreateObject("Caster");
    caster->GetTransform().SetPosition({2, 0, 3});
    // Both bones are called Arm on purpose: a search by name alone would find the first one twice.
    // The arms list keeps their creation order for comparison.
    for (float x : {-0.4f, 0.4f}) {
      eng::SceneObject& bone = scene().CreateObject("Arm", &caster->GetTransform());
      bone.GetTransform().SetLocalPosition({x, 1, 0});
      bone.AddComponent<eng::MeshRenderer>()._mesh = eng::MeshRenderer::Box;
      arms.push_back(&bone.GetTransform());
    }
  }
  template <class T>
  T& Shadow() {
    eng::SceneObject& o = scene().CreateObject("Shadow");
    T& s = o.AddComponent<T>();
    s._caster = caster;
    s._lightDirection = {30, 0, 0};
    s._material = eng::AssetRef<eng::Material>(material.get());
    return s;
  }

  // The fixture owns the material and the shadows only refer to it, so it must outlive their use
  // of it.
  std::unique_ptr<eng::Material> material;
  eng::SceneObject* caster = nullptr;
  std::vector<eng::Transform*> arms;
};

TEST_F(MimicShadowTest, MeshShadowIsAMirroredCopyThatFollowsUnlessStatic) {
  MimicMeshShadow& moving = Shadow<MimicMeshShadow>();
  MimicMeshShadow& still = Shadow<MimicMeshShadow>();
  still._static = true;
  Frames(1);
  for (MimicMeshShadow* s : {&moving, &still}) {
    ASSERT_TRUE(s->Initialised());
    ASSERT_NE(s->Copy(), nullptr);
    // The scale of -1 on y is what mirrors the copy.
    EXPECT_EQ(s->GetTransform().LocalScale(), eng::Vec3(1, -1, 1));
    EXPECT_EQ(s->GetTransform().Position(), eng::Vec3(2, 0, 3));
    const eng::MeshRenderer* drawn = s->Copy()->GetChild(0)->Owner().GetComponent<eng::MeshRenderer>();
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->SharedMaterial().get(), material.get()) << "drawn with the shadow material";
  }
  const eng::Quat tilt = eng::Math::Euler(30, 0, 0);
  // A quaternion and its negative describe the same rotation, so the absolute dot product is
  // compared with 1.
  EXPECT_NEAR(std::fabs(glm::dot(moving.GetTransform().Rotation(), tilt)), 1, 1e-5f);
  caster->GetTransform().SetPosition({5, 0, 5});
  Frames(1);
  EXPECT_EQ(moving.GetTransform().Position(), eng::Vec3(5, 0, 5));
  EXPECT_EQ(still.GetTransform().Position(), eng::Vec3(2, 0, 3)) << "a static shadow stays where it was set up";
}

TEST_F(MimicShadowTest, SkinnedShadowMapsBonesByNameInOrderAndCopiesTheirPoses) {
  MimicSkinnedShadow& s = Shadow<MimicSkinnedShadow>();
  s._localSpace = true;
  Frames(2);
  int armPairs = 0;
  for (const auto& [copy, source] : s.ChildMapping()) {
    // The mapping also holds transforms other than the arms, which are skipped here.
    if (source->Owner().Name() != "Arm") continue;
    EXPECT_EQ(source.Get(), arms[static_cast<size_t>(armPairs)]) << "each caster bone once, in order";
    EXPECT_EQ(copy->LocalPosition(), source->LocalPosition());
    ++armPairs;
  }
  EXPECT_EQ(armPairs, 2);
  arms[1]->SetLocalPosition({0.9f, 1.5f, 0});
  Frames(1);
  const auto& mapping = s.ChildMapping();
  // The pair is looked up by its source, since both arms share a name.
  auto it = std::find_if(mapping.begin(), mapping.end(), [&](const auto& pair) { return pair.second.Get() == arms[1]; });
  ASSERT_NE(it, mapping.end());
  EXPECT_EQ(it->first->LocalPosition(), eng::Vec3(0.9f, 1.5f, 0)) << "the copy animates with the caster";

  // Destroys the caster while the shadow still refers to it; the frames that follow let the shadow
  // notice.
  eng::Destroy(*caster);
  Frames(2);
  EXPECT_FALSE(s.Owner().ActiveSelf()) << "no caster: the shadow switches itself off";
}

}  // namespace
}  // namespace Bravik::FightSystem::test
