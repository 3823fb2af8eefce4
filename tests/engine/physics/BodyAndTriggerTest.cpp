#include "PhysicsFixture.h"

#include "support/TempContent.h"

#include "engine/core/Log.h"

#include <string>
#include <vector>

namespace eng::test {
namespace {

// Records trigger calls on its object as "enter:Other" / "exit:Other".
struct TriggerLog : Component {
  std::vector<std::string> calls;
  void OnTriggerEnter(Collider& other) override { calls.push_back("enter:" + other.Owner().Name()); }
  void OnTriggerExit(Collider& other) override { calls.push_back("exit:" + other.Owner().Name()); }
};

using Calls = std::vector<std::string>;

class TriggerTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    BoxCollider& zone = Box("Zone", {0, 0, 5}, {2, 2, 2});
    zone.SetIsTrigger(true);
    zoneLog = &zone.Owner().AddComponent<TriggerLog>();
    CapsuleCollider& hero = Capsule("Hero", Vec3(0), 0.4f, 1.8f);
    hero.Owner().AddComponent<RigidBody>().SetKinematic(true);
    heroLog = &hero.Owner().AddComponent<TriggerLog>();
    heroT = &hero.GetTransform();
  }
  TriggerLog* zoneLog = nullptr;
  TriggerLog* heroLog = nullptr;
  Transform* heroT = nullptr;
};

TEST_F(TriggerTest, EnterAndExitReachBothObjectsOncePerContact) {
  Frames(3);
  EXPECT_TRUE(zoneLog->calls.empty());
  heroT->SetPosition({0, 0, 4.5f});
  Frames(3);  // several fixed steps inside
  EXPECT_EQ(zoneLog->calls, (Calls{"enter:Hero"}));
  EXPECT_EQ(heroLog->calls, (Calls{"enter:Zone"}));
  heroT->SetPosition({0, 0, 4.8f});  // moving inside is no new contact
  Frames(3);
  heroT->SetPosition({0, 0, 10});
  Frames(3);
  EXPECT_EQ(zoneLog->calls, (Calls{"enter:Hero", "exit:Hero"}));
  EXPECT_EQ(heroLog->calls, (Calls{"enter:Zone", "exit:Zone"}));
}

TEST_F(TriggerTest, LeavingTheWorldInsideEndsTheContactForTheOtherSide) {
  heroT->SetPosition({0, 0, 5});
  Frames(3);
  ASSERT_EQ(zoneLog->calls, (Calls{"enter:Hero"}));
  heroT->Owner().SetActive(false);
  EXPECT_EQ(zoneLog->calls, (Calls{"enter:Hero", "exit:Hero"}));
  EXPECT_EQ(heroLog->calls, (Calls{"enter:Zone"}));
  // Back on, still inside: a new contact.
  heroT->Owner().SetActive(true);
  Frames(3);
  EXPECT_EQ(zoneLog->calls, (Calls{"enter:Hero", "exit:Hero", "enter:Hero"}));
}

TEST_F(TriggerTest, NoEventsWithoutABodyOrAcrossIgnoredLayers) {
  // A static collider inside a static trigger raises nothing.
  SceneObject& post = Box("Post", {0, 0, 5}, Vec3(0.5f)).Owner();
  auto& postLog = post.AddComponent<TriggerLog>();
  Frames(3);
  EXPECT_TRUE(postLog.calls.empty());
  EXPECT_TRUE(zoneLog->calls.empty());
  // The layer matrix keeps the hero's layer out of the zone's.
  heroT->Owner().SetLayer(11);
  Layers::SetCollides(0, 11, false);
  heroT->SetPosition({0, 0, 5});
  Frames(3);
  EXPECT_TRUE(zoneLog->calls.empty());
  EXPECT_TRUE(heroLog->calls.empty());
}

TEST_F(TriggerTest, DisablingAComponentInACallbackIsSafe) {
  struct Closer : Component {
    void OnTriggerEnter(Collider& other) override { other.Owner().SetActive(false); }
  };
  zoneLog->Owner().AddComponent<Closer>();
  heroT->SetPosition({0, 0, 5});
  Frames(3);
  // The zone switched the hero off during its own enter call: the hero never heard of the
  // contact, and the zone heard it end.
  EXPECT_EQ(zoneLog->calls, (Calls{"enter:Hero", "exit:Hero"}));
  EXPECT_TRUE(heroLog->calls.empty());
  EXPECT_FALSE(heroT->Owner().ActiveSelf());
}

TEST_F(PhysicsTest, DynamicBodyFallsAndRestsOnTheFloor) {
  Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
  BoxCollider& crate = Box("Crate", {0, 3, 0}, Vec3(1));
  RigidBody& body = crate.Owner().AddComponent<RigidBody>();
  Steps(10);
  EXPECT_LT(crate.GetTransform().Position().y, 3.0f);
  EXPECT_LT(body.Velocity().y, 0.0f);
  Steps(300);
  EXPECT_NEAR(crate.GetTransform().Position().y, 0.5f, 0.05f);
  EXPECT_TRUE(body.IsSleeping());
  // Queries see the body where the step left it.
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider, &crate);
  EXPECT_NEAR(hit.distance, 4.0f, 0.05f);
  // Destroying the object takes the body out for good (its RigidBody goes after its collider).
  Destroy(crate.Owner());
  Frames(1);
  EXPECT_EQ(Physics::ColliderCount(), 1);
}

TEST_F(PhysicsTest, KinematicBodiesHoldTillReleased) {
  Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
  SphereCollider& piece = Sphere("Piece", {0, 3, 0}, 0.5f);
  RigidBody& body = piece.Owner().AddComponent<RigidBody>();
  body.SetKinematic(true);
  Steps(20);
  EXPECT_EQ(piece.GetTransform().Position().y, 3.0f);
  body.SetKinematic(false);
  Steps(20);
  EXPECT_LT(piece.GetTransform().Position().y, 2.5f);
  // A body on a layer the matrix keeps away from the floor's falls through it.
  piece.Owner().SetLayer(12);
  Layers::SetCollides(0, 12, false);
  piece.GetTransform().SetPosition({0, 3, 0});
  body.SetVelocity(Vec3(0));
  body.SetKinematic(true);
  body.SetKinematic(false);  // new pairs follow the new layer
  Steps(120);
  EXPECT_LT(piece.GetTransform().Position().y, -1.0f);
}

TEST_F(PhysicsTest, ExplosionPushesNearDebrisAwayAndUp) {
  Physics::SetGravity(Vec3(0));
  auto debris = [&](const char* name, const Vec3& at) -> RigidBody& {
    SphereCollider& s = Sphere(name, at, 0.25f);
    return s.Owner().AddComponent<RigidBody>();
  };
  RigidBody& east = debris("East", {1, 0, 0});
  RigidBody& north = debris("North", {0, 0, 2});
  RigidBody& far = debris("Far", {10, 0, 0});
  RigidBody& held = debris("Held", {-1, 0, 0});
  held.SetKinematic(true);
  for (RigidBody* b : {&east, &north, &far, &held}) b->AddExplosionForce(100, Vec3(0), 3, 0.5f);
  // Distances to the surfaces: 0.75 and 1.75 of a radius of 3, so east is pushed harder.
  EXPECT_GT(east.Velocity().x, 0.0f);
  EXPECT_GT(north.Velocity().z, 0.0f);
  EXPECT_GT(east.Velocity().y, 0.0f);  // the upwards modifier lifts
  EXPECT_GT(Math::Magnitude(east.Velocity()), Math::Magnitude(north.Velocity()));
  EXPECT_EQ(far.Velocity(), Vec3(0));
  EXPECT_EQ(held.Velocity(), Vec3(0));
  Steps(10);
  EXPECT_GT(east.GetTransform().Position().x, 1.0f);
  EXPECT_GT(north.GetTransform().Position().z, 2.0f);
  EXPECT_EQ(far.GetTransform().Position(), Vec3(10, 0, 0));
  EXPECT_EQ(held.GetTransform().Position(), Vec3(-1, 0, 0));
  // Force mode spreads the push over one fixed step: 100 N on 1 kg is 2 m/s at full strength.
  RigidBody& touching = debris("Touching", {0, 5, 0});
  touching.AddExplosionForce(100, {0, 5, 0}, 0, 0);
  EXPECT_NEAR(Math::Magnitude(touching.Velocity()), 100 * Time::FixedDeltaTime(), 1e-3f);
}

TEST_F(PhysicsTest, LayerTableLoadsFromContent) {
  {
    TempContent content;
    content.Write("layers.json", R"({"names": ["Default", "", "Ground", "Debris"],
                                     "ignoredCollisions": [["Debris", "Ground"]]})");
    ASSERT_TRUE(Layers::Load());
    EXPECT_EQ(Layers::NameToLayer("Ground"), 2);
    EXPECT_EQ(Layers::LayerToName(3), "Debris");
    EXPECT_EQ(Layers::NameToLayer("Nope"), -1);
    EXPECT_EQ(Layers::GetMask({"Ground", "Debris"}), 0b1100u);
    EXPECT_FALSE(Layers::Collides(2, 3));
    EXPECT_TRUE(Layers::Collides(2, 2));
    EXPECT_EQ(Layers::CollisionMask(3), ~Layers::MaskOf(2));

    LogCapture log;
    content.Write("bad.json", R"({"names": ["A"], "ignoredCollisions": [["A", "B"]]})");
    EXPECT_FALSE(Layers::Load("bad.json"));
    EXPECT_TRUE(log.Contains("bad.json"));
    EXPECT_TRUE(log.Contains("unknown layer \"B\""));
    EXPECT_EQ(Layers::NameToLayer("Ground"), 2);  // the last good table stays
  }
  // The game's own table.
  TempContent guard;  // restores the root afterwards
  Assets::SetRoot(std::string(KF_SOURCE_DIR) + "/content");
  ASSERT_TRUE(Layers::Load());
  EXPECT_EQ(Layers::NameToLayer("Default"), 0);
  EXPECT_GE(Layers::NameToLayer("Terrain"), 0);
}

}  // namespace
}  // namespace eng::test
