/*
 * Builds a capsule collider the way authored content does: look up its type by name, create it,
 * read its fields from JSON, then make the object live and check the resulting shape.
 */
#include "PhysicsFixture.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/physics/PhysicsTypes.h"

namespace eng::test {
namespace {

TEST_F(PhysicsTest, AuthoredCollidersReadTheirFields) {
  RegisterPhysicsTypes();
  const ComponentType* type = TypeRegistry::Instance().FindComponent("CapsuleCollider");
  ASSERT_NE(type, nullptr);
  // The false keeps the object from being live, so the fields are read before the collider enters
  // the world.
  SceneObject& o = scene().CreateObject("Authored", nullptr, false);
  Component& c = o.AddComponent(type->create(), type->updateFlags, type->name.c_str());
  BindContext ctx;
  ctx.file = "test.json";
  type->read(c, Json::parse(R"({"type": "CapsuleCollider", "_radius": 0.3, "_height": 1.5, "_axis": 2,
                                "_isTrigger": true, "_center": [0, 1, 0]})"), ctx);
  EXPECT_EQ(ctx.errors, 0);
  scene().MakeLive(o);
  auto& capsule = static_cast<CapsuleCollider&>(c);
  EXPECT_TRUE(capsule.InWorld());
  EXPECT_TRUE(capsule.IsTrigger());
  Vec3 p0, p1;
  float r;
  capsule.WorldEndPoints(p0, p1, r);
  // Half the height less the radius is 0.75 - 0.3 = 0.45, laid along z for axis 2, around the
  // centre at y = 1.
  ExpectNear(p0, {0, 1, -0.45f});
  ExpectNear(p1, {0, 1, 0.45f});
  EXPECT_FLOAT_EQ(r, 0.3f);
  for (const char* name : {"BoxCollider", "SphereCollider", "MeshCollider", "RigidBody"})
    EXPECT_NE(TypeRegistry::Instance().FindComponent(name), nullptr) << name;
}

}  // namespace
}  // namespace eng::test
