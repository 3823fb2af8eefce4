// Small hand-built scenes for the physics tests.
#pragma once

#include "support/EngineFixture.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

namespace eng::test {

// Adds physics to the engine fixture and builds one-collider objects in its scene. The returned
// references are to components on scene objects, so they must not be used after the object is
// destroyed or the engine is reset.
class PhysicsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Layers and gravity are static state that tests change, so both start from known values here.
    Layers::ResetDefaults();
    Physics::SetGravity({0, -9.81f, 0});
    engine().AddSystem(&_system);
  }
  void TearDown() override {
    EngineTest::TearDown();
    Layers::ResetDefaults();
  }

  // The size is the full edge length: a box 1 deep at z = 5 has its near face at z = 4.5.
  BoxCollider& Box(const char* name, const Vec3& position, const Vec3& size, int layer = 0,
                   const Vec3& euler = Vec3(0)) {
    SceneObject& o = scene().CreateObject(name);
    o.SetLayer(layer);
    o.GetTransform().SetPosition(position);
    o.GetTransform().SetEulerAngles(euler);
    auto& box = o.AddComponent<BoxCollider>();
    box.SetSize(size);
    return box;
  }
  SphereCollider& Sphere(const char* name, const Vec3& position, float radius, int layer = 0) {
    SceneObject& o = scene().CreateObject(name);
    o.SetLayer(layer);
    o.GetTransform().SetPosition(position);
    auto& s = o.AddComponent<SphereCollider>();
    s.SetRadius(radius);
    return s;
  }
  // The height includes both round caps, so radius 0.5 and height 2 leave a straight part of
  // length 1.
  CapsuleCollider& Capsule(const char* name, const Vec3& position, float radius, float height, int layer = 0) {
    SceneObject& o = scene().CreateObject(name);
    o.SetLayer(layer);
    o.GetTransform().SetPosition(position);
    auto& c = o.AddComponent<CapsuleCollider>();
    c.SetRadius(radius);
    c.SetHeight(height);
    return c;
  }
  // Steps the world by whole fixed steps through the engine's frames.
  void Steps(int n) {
    // Calls the physics step directly, so the simulated time is n times the fixed delta.
    for (int i = 0; i < n; ++i) PhysicsSystem::Step(Time::FixedDeltaTime());
  }

  PhysicsSystem _system;
};

// Compares each axis on its own, and the label names the one that is off.
inline void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
  EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
  EXPECT_NEAR(actual.z, expected.z, tolerance) << "z";
}

}  // namespace eng::test
