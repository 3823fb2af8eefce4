/*
 * Builds a two-piece debris object in a live physics scene and runs frames over it to check when
 * the burst fires, which way the pieces fly, and how the object resets and expires. Make activates
 * the object last, so the component wakes with its bodies and settings in place. Both tests read
 * the bodies through the shared pieces list.
 */
#include "FightTestSupport.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RigidBody.h"
#include "fight/Ragdoll.h"

#include <vector>

namespace Bravik::FightSystem::test {
namespace {

// Two debris pieces under one object, blown apart from its centre.
class RagdollTest : public FightTest {
 protected:
  void SetUp() override {
    FightTest::SetUp();
    engine().AddSystem(&physics);
  }
  Ragdoll& Make(float delay, float lifeTime) {
    root = &scene().CreateObject("Debris");
    root->SetActive(false);
    for (float x : {-0.5f, 0.5f}) {
      eng::SceneObject& piece = scene().CreateObject("Piece", &root->GetTransform());
      piece.GetTransform().SetLocalPosition({x, 1, 0});
      piece.AddComponent<eng::BoxCollider>().SetSize({0.3f, 0.3f, 0.3f});
      pieces.push_back(&piece.AddComponent<eng::RigidBody>());
    }
    Ragdoll& r = root->AddComponent<Ragdoll>();
    r._forceDelay = delay;
    r._lifeTime = lifeTime;
    // Equal bounds leave one possible force, so the distances checked later do not vary between
    // runs.
    r._minForce = r._maxForce = 500;
    r._forceRadius = 3;
    root->SetActive(true);
    return r;
  }

  eng::PhysicsSystem physics;
  eng::SceneObject* root = nullptr;
  std::vector<eng::RigidBody*> pieces;
};

TEST_F(RagdollTest, RestsUntilTheDelayThenBurstsApart) {
  struct Case {
    float delay;
    bool burstOnFirstFrame;
  } cases[] = {{0, true}, {0.5f, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.delay);
    // Make appends to the list, so without this the second case would still read the destroyed
    // bodies of the first at indexes 0 and 1.
    pieces.clear();
    Ragdoll& r = Make(k.delay, 10);
    EXPECT_EQ(r.BodyCount(), 2u);
    for (eng::RigidBody* body : pieces) EXPECT_TRUE(body->IsKinematic()) << "at rest until the burst";
    Frames(1);
    EXPECT_EQ(r.ForceApplied(), k.burstOnFirstFrame);
    // Has to outlast the 0.5 s delay and still carry the pieces from 0.5 past 0.6.
    Frames(40);
    EXPECT_TRUE(r.ForceApplied());
    for (eng::RigidBody* body : pieces) EXPECT_FALSE(body->IsKinematic());
    EXPECT_LT(pieces[0]->GetTransform().Position().x, -0.6f) << "pushed away from the centre";
    EXPECT_GT(pieces[1]->GetTransform().Position().x, 0.6f);
    eng::Destroy(*root);
    Frames(1);
  }
}

TEST_F(RagdollTest, ReenablingPutsThePiecesBackAndTheObjectGoesAfterItsLifetime) {
  Ragdoll& r = Make(0, 10);
  Frames(40);
  // Proves the piece has moved; otherwise the position checks after re-enabling would pass without
  // any reset.
  ASSERT_GT(pieces[1]->GetTransform().LocalPosition().x, 0.6f);
  root->SetActive(false);
  root->SetActive(true);
  EXPECT_FALSE(r.ForceApplied());
  EXPECT_EQ(pieces[0]->GetTransform().LocalPosition(), eng::Vec3(-0.5f, 1, 0));
  EXPECT_EQ(pieces[1]->GetTransform().LocalPosition(), eng::Vec3(0.5f, 1, 0));
  EXPECT_TRUE(pieces[1]->IsKinematic());
  EXPECT_FLOAT_EQ(r.CurrentLifetime(), 10);

  // The Ref tests false once the object is destroyed, while root and r would dangle.
  const eng::Ref<eng::SceneObject> alive(root);
  const double start = eng::Time::Elapsed();
  while (alive && eng::Time::Elapsed() - start < 11) Frames(1);
  EXPECT_FALSE(alive);
  EXPECT_NEAR(eng::Time::Elapsed() - start, 10, 0.1) << "gone 10 s after enabling";
}

}  // namespace
}  // namespace Bravik::FightSystem::test
