#include "../DungeonFixture.h"

#include "dungeon/authoring/CollisionExport.h"
#include "dungeon/authoring/CollisionGenerator.h"
#include "dungeon/authoring/EditorTools.h"
#include "dungeon/RoomPrefab.h"
#include "engine/assets/Template.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace dungeon::test {
namespace {

using Bravik::Tools::CollisionGenerator;
using Gap = Bravik::Tools::ColliderSettings::gapType;

// World box of a box collider (its corners through the object's matrix), rounded to 1e-3.
struct Aabb {
  eng::Vec3 min, max;
  int layer;
  bool operator<(const Aabb& o) const {
    return std::tie(min.x, min.y, min.z, max.x, max.y, max.z) < std::tie(o.min.x, o.min.y, o.min.z, o.max.x, o.max.y, o.max.z);
  }
};
std::ostream& operator<<(std::ostream& os, const Aabb& b) {
  return os << "[" << b.min.x << "," << b.min.y << "," << b.min.z << " .. " << b.max.x << "," << b.max.y << ","
            << b.max.z << " L" << b.layer << "]";
}
// Rounding comes before sorting. Without it, tiny errors from a rotation could order two nearly
// equal boxes differently and the tests would pair the wrong ones.
float R(float v) { return std::round(v * 1000.f) / 1000.f; }

std::vector<Aabb> Boxes(const eng::SceneObject& root) {
  std::vector<eng::BoxCollider*> boxes;
  root.GetComponentsInChildren(boxes);
  std::vector<Aabb> out;
  for (const eng::BoxCollider* b : boxes) {
    const eng::Mat4& m = b->GetTransform().LocalToWorld();
    eng::Vec3 lo(1e9f), hi(-1e9f);
    for (int c = 0; c < 8; ++c) {
      // The three bits of c choose the sign per axis: c = 5 (binary 101) gives +x, -y, +z.
      const eng::Vec3 corner = b->Center() + b->Size() * 0.5f * eng::Vec3(c & 1 ? 1 : -1, c & 2 ? 1 : -1, c & 4 ? 1 : -1);
      const eng::Vec3 w(m * eng::Vec4(corner, 1));
      // Taking the extremes of the transformed corners yields the enclosing upright box, which
      // fits exactly for quarter turns and is larger than the collider for other angles.
      lo = glm::min(lo, w);
      hi = glm::max(hi, w);
    }
    out.push_back({{R(lo.x), R(lo.y), R(lo.z)}, {R(hi.x), R(hi.y), R(hi.z)}, b->Owner().Layer()});
  }
  std::sort(out.begin(), out.end());
  return out;
}

// The shipped rooms whose colliders a CollisionGenerator builds, as asset paths.
std::vector<std::string> GeneratedRooms() {
  namespace fs = std::filesystem;
  std::vector<std::string> rooms;
  for (const auto& e : fs::directory_iterator(fs::path(KF_SOURCE_DIR) / "content" / "rooms")) {
    if (!e.is_regular_file() || e.path().extension() != ".json") continue;
    std::ifstream in(e.path());
    std::stringstream text;
    text << in.rdbuf();
    if (text.str().find("\"CollisionGenerator\"") != std::string::npos) rooms.push_back("rooms/" + e.path().filename().string());
  }
  return rooms;
}

class CollisionGeneratorTest : public DungeonTest {
 protected:
  // A 10 wide, 3 high, 8 deep room: floor, a doorway 4 wide in the middle of the left wall,
  // a full right wall, a front wall open at both ends, a rear wall whose doorway 4 wide sits
  // 2 off the middle (towards +x), one turned prop.
  CollisionGenerator& SmallRoom() {
    CollisionGenerator& g = scene().CreateObject("Collision Generator").AddComponent<CollisionGenerator>();
    Bravik::Tools::CollisionSettings space;
    space._position = {0, 0, -4};
    space._size = {10, 3, 8};
    space._floor._enabled = true;
    space._leftWall._enabled = true;
    space._leftWall._gapType = Gap::Center;
    space._leftWall._relativeSize = 0.5f;
    space._rightWall._enabled = true;
    space._frontWall._enabled = true;
    space._frontWall._gapType = Gap::Sides;
    space._frontWall._relativeSize = 0.5f;
    space._rearWall._enabled = true;
    space._rearWall._gapType = Gap::Center;
    space._rearWall._relativeSize = 0.6f;
    space._rearWall._gapShift = 0.2f;
    g._colliders = {space};
    Bravik::Tools::PropCollider prop;
    prop._position = {2, 0.5f, 1};
    prop._rotation = {0, 90, 0};
    prop._boxSize = {2, 1, 1};
    g._props = {prop};
    g.Build();
    return g;
  }
};

TEST_F(CollisionGeneratorTest, ASmallRoomGetsItsFloorWallsGapsAndPropBoxes) {
  CollisionGenerator& g = SmallRoom();
  const std::vector<Aabb> expected = [] {
    std::vector<Aabb> e = {
        {{-5, -0.05f, -4}, {5, 0.05f, 4}, 8},              // floor
        {{-5.25f, 0, -4}, {-4.75f, 3, -2}, 10},            // left wall, before the doorway
        {{-5.25f, 0, 2}, {-4.75f, 3, 4}, 10},              // left wall, after it
        {{4.75f, 0, -4}, {5.25f, 3, 4}, 10},               // right wall
        {{-2.5f, 0, 3.75f}, {2.5f, 3, 4.25f}, 10},         // front wall, open at its ends
        {{-5, 0, -4.25f}, {0, 3, -3.75f}, 10},             // rear wall, the long side of its doorway
        {{4, 0, -4.25f}, {5, 3, -3.75f}, 10},              // and the short one
        {{1.5f, 0, 0}, {2.5f, 1, 2}, 10},                  // the prop, turned a quarter
    };
    std::sort(e.begin(), e.end());
    return e;
  }();
  EXPECT_EQ(Boxes(g.Owner()).size(), expected.size());
  const std::vector<Aabb> got = Boxes(g.Owner());
  for (size_t i = 0; i < std::min(got.size(), expected.size()); ++i) {
    EXPECT_TRUE(glm::length(got[i].min - expected[i].min) < 1e-3f && glm::length(got[i].max - expected[i].max) < 1e-3f &&
                got[i].layer == expected[i].layer)
        << got[i] << " expected " << expected[i];
  }
  EXPECT_EQ(g.Owner().Tag(), "EditorOnly");

  // The written colliders, loaded back as a template, stand exactly where the built ones do.
  Write("rooms/colliders/small.json", Bravik::Tools::GeneratedCollidersJson(g));
  const eng::Template* t = eng::Assets::LoadTemplate("rooms/colliders/small.json");
  ASSERT_NE(t, nullptr);
  const std::vector<Aabb> loaded = Boxes(eng::Instantiate(*t));
  ASSERT_EQ(loaded.size(), got.size());
  for (size_t i = 0; i < got.size(); ++i)
    EXPECT_TRUE(glm::length(loaded[i].min - got[i].min) < 2e-3f && glm::length(loaded[i].max - got[i].max) < 2e-3f)
        << loaded[i] << " vs " << got[i];
}

TEST_F(CollisionGeneratorTest, ASlopedFloorIsLengthenedAndRebuildingReplacesTheOldBoxes) {
  CollisionGenerator& g = SmallRoom();
  const size_t before = Boxes(g.Owner()).size();
  g._colliders[0]._angle = 20;
  g._props.clear();
  g.Build();
  EXPECT_EQ(Boxes(g.Owner()).size(), before - 1);  // nothing of the first build is left
  // z scale 8 grows by 8 * 20^2.5 * 3.3e-5; the slope tilts the floor up towards +z.
  const float length = 8 + 8 * std::pow(20.f, 2.5f) * 3.3e-5f;
  const eng::Transform* floor = g.Colliders()[0].Surfaces(0)->CollisionObject()->GetTransform().Parent();
  EXPECT_NEAR(floor->LocalScale().z, length, 1e-4f);
  const eng::Vec3 far = floor->TransformPoint({0, 0, 1});
  EXPECT_NEAR(far.y, length * std::sin(glm::radians(20.f)), 1e-3f);

  g.ClearAll();
  EXPECT_TRUE(g.Colliders().empty());
  EXPECT_TRUE(Boxes(g.Owner()).empty());
}

TEST_F(CollisionGeneratorTest, PropsShowTheColliderOfTheirModeAndLostPropsAreDropped) {
  CollisionGenerator& g = scene().CreateObject("Generator").AddComponent<CollisionGenerator>();
  g.AddProp()._mode = Bravik::Tools::PropCollider::mode::Capsule;
  g.AddProp({1, 0, 1}, {0, 0, 0}, true, nullptr, nullptr);
  g.NormalizeStructure();
  EXPECT_FALSE(g.Props()[0]._box->Owner().ActiveSelf());
  EXPECT_TRUE(g.Props()[0]._capsule->Owner().ActiveSelf());
  EXPECT_TRUE(g.Props()[1]._box->Owner().ActiveSelf());
  // Destroyed without telling the generator; the next NormalizeStructure must notice the lost
  // container and drop its entry, which leaves the second prop alone in the list.
  eng::Engine::Instance().DestroyImmediate(*g.Props()[0]._container);
  g.NormalizeStructure();
  EXPECT_EQ(g.Props().size(), 1u);
  g.RemoveProp(-1);  // ignored
  EXPECT_EQ(g.Props().size(), 1u);
  EXPECT_EQ(CollisionGenerator::NormalsCollider({-1, 2, -3}), eng::Vec3(1, 2, 3));
}

TEST_F(CollisionGeneratorTest, TheTubeMeshHasItsFourBlocks) {
  const auto tube = Bravik::Tools::EditorTools::CreatePrimitiveTube();
  // 200 vertices are 4 blocks of 50: 25 pairs each, 24 steps around plus one pair repeated at the
  // seam. 4 blocks * 24 steps * 2 triangles * 3 corners give the 576 indices.
  ASSERT_EQ(tube->positions.size(), 200u);
  EXPECT_EQ(tube->indices.size(), 576u);
  EXPECT_NEAR(glm::length(eng::Vec2(tube->positions[1].x, tube->positions[1].z)), 0.575f, 1e-5f);  // bottom ring, outer
  EXPECT_EQ(tube->normals[0], eng::Vec3(0, -1, 0));
  EXPECT_EQ(tube->normals[50], eng::Vec3(0, 1, 0));
  EXPECT_NEAR(tube->positions[50 + 2 * 24].x, tube->positions[50].x, 1e-5f);  // the seam closes
  EXPECT_NEAR(tube->BoundsMax().y, 1, 1e-6f);
  for (uint32_t i : tube->indices) ASSERT_LT(i, 200u);
}

TEST_F(ShippedDungeonTest, ShippedRoomCollidersMatchTheirDescriptions) {
  namespace fs = std::filesystem;
  int described = 0;
  // The iterator does not descend, so files in rooms/colliders are not taken for rooms.
  for (const auto& e : fs::directory_iterator(fs::path(KF_SOURCE_DIR) / "content" / "rooms")) {
    if (!e.is_regular_file() || e.path().extension() != ".json") continue;
    const std::string room = "rooms/" + e.path().filename().string();
    for (const std::string& p : Bravik::Tools::SyncRoomColliders(room, false)) ADD_FAILURE() << p;
    std::ifstream in(e.path());
    std::stringstream text;
    text << in.rdbuf();
    described += text.str().find("\"CollisionGenerator\"") != std::string::npos ? 1 : 0;
  }
  // Guards against a pass without any work: at least one room file has to mention a generator.
  EXPECT_GT(described, 0);
}

// Through the stored colliders of every generated room: each doorway is open, and the wall goes
// on half a unit past either side of it (its doors' own blockers aside).
TEST_F(ShippedDungeonTest, ShippedRoomCollidersLeaveEveryDoorwayOpenAndWallItsSides) {
  constexpr float kHalfDoor = 2, kPast = 0.5f, kHeight = 1;
  int doorways = 0;
  for (const std::string& room : GeneratedRooms()) {
    SCOPED_TRACE(room);
    const eng::Template* t = eng::Assets::LoadTemplate(room);
    ASSERT_NE(t, nullptr);
    eng::SceneObject& object = eng::Instantiate(*t);
    const auto* prefab = object.GetComponent<LevelGeneration::RoomPrefab>();
    ASSERT_NE(prefab, nullptr);
    std::vector<Aabb> walls;
    for (const Aabb& b : Boxes(object))
      if (b.layer == 10) walls.push_back(b);
    // Door blockers are the doors' own: they open with the room.
    std::vector<eng::BoxCollider*> all;
    object.GetComponentsInChildren(all);
    std::vector<Aabb> doors;
    for (eng::BoxCollider* b : all)
      if (b->Owner().Name().rfind("Door", 0) == 0) doors.push_back(Boxes(b->Owner()).front());
    auto blocked = [&](const eng::Vec3& p) {
      for (const Aabb& w : walls) {
        const bool door = std::any_of(doors.begin(), doors.end(), [&](const Aabb& d) {
          return glm::length(d.min - w.min) < 1e-3f && glm::length(d.max - w.max) < 1e-3f;
        });
        if (!door && glm::all(glm::greaterThan(p, w.min)) && glm::all(glm::lessThan(p, w.max))) return true;
      }
      return false;
    };
    for (const auto& exit : prefab->exits) {
      const eng::Vec3 at = exit.position + eng::Vec3(0, kHeight, 0);
      const eng::Vec3 along(exit.direction.y, 0, exit.direction.x);  // along the wall
      EXPECT_FALSE(blocked(at)) << "doorway at " << at.x << "," << at.z << " is walled";
      for (float side : {-1.f, 1.f}) {
        const eng::Vec3 past = at + along * (side * (kHalfDoor + kPast));
        EXPECT_TRUE(blocked(past)) << "no wall at " << past.x << "," << past.z;
      }
      ++doorways;
    }
    eng::Engine::Instance().DestroyImmediate(object);
  }
  EXPECT_GT(doorways, 0);
}

// A gap between a prop and a wall (or another prop) narrower than a hero is a trap: a knock-back
// pushes a character in, and it can neither stand there nor get out. Props sit flush or leave room.
TEST_F(ShippedDungeonTest, ShippedRoomPropsLeaveNoGapNarrowerThanAHero) {
  constexpr float kHeroWidth = 0.9f;  // the widest hero's capsule
  constexpr float kStepOver = 0.3f;   // a box whose top is lower is walked over
  int rooms = 0;
  for (const std::string& room : GeneratedRooms()) {
    SCOPED_TRACE(room);
    const eng::Template* t = eng::Assets::LoadTemplate(room);
    ASSERT_NE(t, nullptr);
    eng::SceneObject& object = eng::Instantiate(*t);
    std::vector<eng::BoxCollider*> all;
    object.GetComponentsInChildren(all);
    std::vector<std::pair<std::string, Aabb>> solid;
    for (eng::BoxCollider* b : all) {
      const Aabb box = Boxes(b->Owner()).front();
      if (box.layer == 10 && box.max.y > kStepOver) solid.emplace_back(b->Owner().Name(), box);
    }
    for (const auto& [propName, prop] : solid) {
      if (propName.rfind("Prop", 0) != 0) continue;
      for (const auto& [otherName, other] : solid) {
        if (&other == &prop) continue;
        const float overlapX = std::min(prop.max.x, other.max.x) - std::max(prop.min.x, other.min.x);
        const float overlapZ = std::min(prop.max.z, other.max.z) - std::max(prop.min.z, other.min.z);
        const float gapX = std::max(prop.min.x, other.min.x) - std::min(prop.max.x, other.max.x);
        const float gapZ = std::max(prop.min.z, other.min.z) - std::min(prop.max.z, other.max.z);
        const bool narrowX = overlapZ > 0.1f && gapX > 0.01f && gapX < kHeroWidth;
        const bool narrowZ = overlapX > 0.1f && gapZ > 0.01f && gapZ < kHeroWidth;
        EXPECT_FALSE(narrowX || narrowZ) << propName << " " << prop << " leaves " << (narrowX ? gapX : gapZ)
                                         << " to " << otherName << " " << other;
      }
    }
    ++rooms;
    eng::Engine::Instance().DestroyImmediate(object);
  }
  EXPECT_GT(rooms, 0);
}

}  // namespace
}  // namespace dungeon::test
