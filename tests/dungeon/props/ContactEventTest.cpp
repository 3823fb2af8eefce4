/*
 * Drives a trigger volume whose configured calls switch a trap, and checks when those calls run.
 * Plain spheres are moved in and out of the volume by setting their positions, and the physics
 * steps in between let it notice. The trap's on or off state then shows which call ran, while the
 * contact count shows who is inside. The second test adds a filter and snapping.
 */
#include "dungeon/props/ContactEvent.h"
#include "dungeon/props/DamageAreaTrap.h"
#include "dungeon/props/PropsFixture.h"
#include "engine/physics/SphereCollider.h"

namespace props::test {
namespace {

// A volume at the origin whose designer calls switch a trap on at the first contact and off
// when the last one has left.
class ContactEventTest : public PropsTest {
 protected:
  void SetUp() override {
    PropsTest::SetUp();
    eng::SceneObject& t = scene().CreateObject("Trap");
    trap = &t.AddComponent<DamageAreaTrap>();
    eng::SceneObject& v = scene().CreateObject("Volume");
    v.SetActive(false);
    v.GetTransform().SetPosition({0, 1, 0});
    v.AddComponent<eng::BoxCollider>().SetIsTrigger(true);
    // The spheres carry no rigid body, so the volume brings one; being kinematic, it stays where
    // it was placed.
    v.AddComponent<eng::RigidBody>().SetKinematic(true);
    volume = &v.AddComponent<ContactEvent>();
    volume->_onContact.calls.push_back(Call(t, true));
    volume->_onLoseContact.calls.push_back(Call(t, false));
    v.SetActive(true);
  }
  static eng::ActionCall Call(eng::SceneObject& target, bool on) {
    // The target component and method are given by name, as text, so renaming DamageAreaTrap or
    // Switch means changing these strings too.
    eng::ActionCall call;
    call.target = eng::ObjectRef<eng::SceneObject>(&target);
    call.component = "DamageAreaTrap";
    call.method = "Switch";
    call.argument = eng::ActionArgument::Of(on);
    return call;
  }
  eng::Transform& Body(const char* name, const eng::Vec3& at) {
    eng::SceneObject& b = scene().CreateObject(name);
    b.GetTransform().SetPosition(at);
    b.AddComponent<eng::SphereCollider>().SetRadius(0.3f);
    return b.GetTransform();
  }

  DamageAreaTrap* trap = nullptr;
  ContactEvent* volume = nullptr;
};

TEST_F(ContactEventTest, TheFirstContactAndTheLastLeaverRunTheDesignersCalls) {
  eng::Transform& a = Body("A", {0, 1, 0});
  eng::Transform& b = Body("B", {0.3f, 1, 0});
  Steps(2);
  EXPECT_EQ(volume->Contacts(), 2u);
  EXPECT_TRUE(trap->IsOn());
  a.SetPosition({8, 1, 0});
  Steps(2);
  EXPECT_TRUE(trap->IsOn()) << "one is still inside";
  b.SetPosition({8, 1, 3});
  Steps(2);
  EXPECT_EQ(volume->Contacts(), 0u);
  EXPECT_FALSE(trap->IsOn());
}

TEST_F(ContactEventTest, AFilterLetsOnlyItsObjectsInAndSnappingCentresThemKeepingTheirHeight) {
  // Starts outside the volume, so the count of 0 below depends on the filter turning the other
  // sphere away.
  eng::Transform& listed = Body("Listed", {6, 1.2f, 0});
  eng::Transform& other = Body("Other", {0.2f, 1, 0.2f});
  volume->_filter = {eng::ObjectRef<eng::SceneObject>(&listed.Owner())};
  volume->_snapObject = true;
  Steps(2);
  EXPECT_EQ(volume->Contacts(), 0u) << "an unlisted object does not count";
  EXPECT_FALSE(trap->IsOn());
  // Snapping moves x from 0.4 to 0 and z from -0.3 to 0, the volume's own position. The height
  // stays 1.2 although the volume sits at 1.
  listed.SetPosition({0.4f, 1.2f, -0.3f});
  Steps(2);
  EXPECT_EQ(volume->Contacts(), 1u);
  EXPECT_TRUE(trap->IsOn());
  EXPECT_FLOAT_EQ(listed.Position().x, 0);
  EXPECT_FLOAT_EQ(listed.Position().z, 0);
  EXPECT_FLOAT_EQ(listed.Position().y, 1.2f);
  EXPECT_FLOAT_EQ(other.Position().x, 0.2f) << "the unlisted one is left alone";
}

}  // namespace
}  // namespace props::test
