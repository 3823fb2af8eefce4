/*
 * Checks generated, combined and sliced meshes by geometry instead of stored vertex data.
 * Closedness, signed volume and winding against normals together show that a solid has no holes
 * and faces outwards. Slicing is tested first on bare meshes with a plane in mesh space, then on a
 * scene object with a world plane, where the hulls must also keep their place and materials.
 */
#include "RenderFixture.h"

#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshSlicer.h"

#include <functional>

namespace eng::test {
namespace {

// One builder call with what is expected of it. The open shapes enclose nothing, so their volume
// is not checked.
struct Shape {
  const char* name;
  std::function<std::shared_ptr<Mesh>()> make;
  bool closed;
  float volume;  // expected, for closed shapes (faceted ones a little less)
};

// The capsule's height of 2 includes its two round ends of radius 0.5, which leaves a straight
// part of 1: about 0.785 for that plus 0.524 for the ends.
const Shape kShapes[] = {
    {"box", [] { return MeshBuilder::Box({1, 2, 3}); }, true, 6},
    {"sphere", [] { return MeshBuilder::Sphere(0.5f, 32, 16); }, true, 4.f / 3 * 3.14159f * 0.125f},
    {"capsule", [] { return MeshBuilder::Capsule(0.5f, 2, 32, 8); }, true, 3.14159f * 0.25f * 1 + 4.f / 3 * 3.14159f * 0.125f},
    {"cylinder", [] { return MeshBuilder::Cylinder(0.5f, 2, 32); }, true, 3.14159f * 0.25f * 2},
    {"plane", [] { return MeshBuilder::Plane(4, 4, 3); }, false, 0},
    {"quad", [] { return MeshBuilder::Quad(1, 1); }, false, 0},
};

TEST(MeshBuilder, ShapesAreClosedWithOutwardFacesAndMatchingNormals) {
  for (const Shape& s : kShapes) {
    SCOPED_TRACE(s.name);
    const auto m = s.make();
    ASSERT_EQ(m->normals.size(), m->positions.size());
    ASSERT_EQ(m->uvs.size(), m->positions.size());
    std::string why;
    EXPECT_EQ(MeshCheck::Closed(*m, &why), s.closed) << why;
    if (s.closed) {
      // Facets cut inside the true curve: a 32-sided cylinder holds about 0.6% less than a round
      // one, well within the 3% allowed.
      EXPECT_NEAR(MeshCheck::Volume(*m), s.volume, s.volume * 0.03f) << "positive: faces wind outwards";
    }
    const Vec3 centre = (m->BoundsMin() + m->BoundsMax()) * 0.5f;
    for (size_t k = 0; k + 2 < m->indices.size(); k += 3) {
      const uint32_t a = m->indices[k], b = m->indices[k + 1], c = m->indices[k + 2];
      // The cross product is left at its own length since its sign is all that matters. A triangle
      // with no area gives 0 and fails as well.
      const Vec3 face = glm::cross(m->positions[b] - m->positions[a], m->positions[c] - m->positions[a]);
      const Vec3 normals = m->normals[a] + m->normals[b] + m->normals[c];
      ASSERT_GT(glm::dot(face, normals), 0) << "triangle " << k / 3 << " winds against its normals";
      ASSERT_NEAR(Math::Magnitude(m->normals[a]), 1, 1e-4f);
      if (s.closed) {
        // Comparing with the centre of the bounds works because the closed shapes here are convex,
        // so an outward face points away from it.
        const Vec3 mid = (m->positions[a] + m->positions[b] + m->positions[c]) / 3.f;
        ASSERT_GT(glm::dot(face, mid - centre), 0) << "triangle " << k / 3 << " faces inwards";
      }
    }
  }
  // Floors face up and quads face a camera looking along +z.
  EXPECT_EQ(MeshBuilder::Plane()->normals[0], Math::Up);
  EXPECT_EQ(MeshBuilder::Quad()->normals[0], Vec3(0, 0, -1));
}

TEST(MeshBuilder, CombinedMeshKeepsPartsInPlaceAndMirroredPartsClosed) {
  const auto box = MeshBuilder::Box();
  const Mat4 right = glm::translate(Mat4(1), Vec3(3, 0, 0));
  // Scaling y by -1 mirrors the box, which reverses the winding of its triangles unless Combine
  // turns them back.
  const Mat4 mirrored = glm::scale(glm::translate(Mat4(1), Vec3(-3, 0, 0)), Vec3(1, -1, 1));
  // The last value of a part is its submesh. The part without a mesh is skipped, and its submesh 4
  // does not raise the count.
  const auto m = MeshBuilder::Combine({{box.get(), right, 0}, {box.get(), mirrored, 1}, {nullptr, Mat4(1), 4}});
  EXPECT_EQ(m->SubMeshCount(), 2);
  EXPECT_EQ(m->TriangleCount(0), 12);
  EXPECT_EQ(m->TriangleCount(1), 12);
  EXPECT_FLOAT_EQ(m->BoundsMin().x, -3.5f);
  EXPECT_FLOAT_EQ(m->BoundsMax().x, 3.5f);
  EXPECT_TRUE(MeshCheck::Closed(*m));
  // Two unit boxes give 2. Had the mirrored one stayed inside out, its volume would count as -1
  // and the sum would be 0.
  EXPECT_NEAR(MeshCheck::Volume(*m), 2, 1e-4f) << "the mirrored box still faces outwards";
}

// A cut and the volumes expected on both sides. A volume of -1 means that no exact figure is
// checked, and the normal need not have unit length.
struct SliceCase {
  const char* name;
  std::function<std::shared_ptr<Mesh>()> make;
  Vec3 point, normal;
  float positiveVolume, negativeVolume;
};

TEST(MeshSlicer, CutsIntoTwoClosedPiecesOnTheirSides) {
  // For the first case, the unit box reaches from -0.5 to 0.5, so a cut at y = 0.2 leaves 0.3
  // above and 0.7 below.
  const SliceCase cases[] = {
      {"box across y", [] { return MeshBuilder::Box(); }, {0, 0.2f, 0}, {0, 1, 0}, 0.3f, 0.7f},
      {"box diagonal", [] { return MeshBuilder::Box(); }, {0.1f, 0, 0}, {1, 1, 0.3f}, -1, -1},
      {"sphere tilted", [] { return MeshBuilder::Sphere(0.5f, 24, 12); }, {0, 0.013f, 0}, {0.3f, 1, -0.2f}, -1, -1},
      {"capsule", [] { return MeshBuilder::Capsule(0.5f, 2); }, {0, 0.31f, 0}, {0, 1, 0.05f}, -1, -1},
      {"cylinder along", [] { return MeshBuilder::Cylinder(0.5f, 2); }, {0.07f, 0, 0}, {1, 0, 0}, -1, -1},
  };
  for (const SliceCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto mesh = c.make();
    const auto pieces = MeshSlicer::SliceMesh(*mesh, c.point, c.normal);
    ASSERT_TRUE(pieces);
    // With a unit normal the dot product below is a true distance, so the tolerance of 1e-4 is a
    // length.
    const Vec3 n = Math::Normalized(c.normal);
    for (const auto& [piece, sign] : {std::pair{pieces.positive, 1.f}, std::pair{pieces.negative, -1.f}}) {
      std::string why;
      EXPECT_TRUE(MeshCheck::Closed(*piece, &why)) << (sign > 0 ? "positive: " : "negative: ") << why;
      // Multiplying by the sign lets one test serve both sides: no vertex may lie beyond the
      // plane, though cut vertices lie on it.
      for (const Vec3& p : piece->positions) ASSERT_GE(sign * glm::dot(p - c.point, n), -1e-4f);
      EXPECT_EQ(piece->SubMeshCount(), mesh->SubMeshCount() + 1) << "the cap is its own submesh";
      EXPECT_GT(piece->TriangleCount(piece->SubMeshCount() - 1), 0);
    }
    const float vp = MeshCheck::Volume(*pieces.positive), vn = MeshCheck::Volume(*pieces.negative);
    EXPECT_GT(vp, 0);
    EXPECT_GT(vn, 0);
    // The cut must neither lose nor add volume, which also covers the cases without exact figures.
    EXPECT_NEAR(vp + vn, MeshCheck::Volume(*mesh), 1e-3f);
    if (c.positiveVolume > 0) {
      EXPECT_NEAR(vp, c.positiveVolume, 1e-4f);
      EXPECT_NEAR(vn, c.negativeVolume, 1e-4f);
    }
  }
  EXPECT_FALSE(MeshSlicer::SliceMesh(*MeshBuilder::Box(), {0, 2, 0}, {0, 1, 0})) << "a plane that misses";
}

class SliceObjectTest : public RenderTest {};

TEST_F(SliceObjectTest, HullsAreNewObjectsInPlaceWithTheCapMaterial) {
  // Doubled in size and centred at x = 5, the crate spans x from 4 to 6 and y from 0 to 2. With
  // the quarter turn and the scale, the world plane at x = 5.5 becomes z = 0.25 in the mesh's own
  // space, so an untransformed plane would give other bounds.
  SceneObject& crate = Object("Crate", {5, 1, 0});
  crate.GetTransform().SetEulerAngles({0, 90, 0});
  crate.GetTransform().SetLocalScale({2, 2, 2});
  auto& r = crate.AddComponent<MeshRenderer>();
  r._mesh = MeshRenderer::Box;
  auto wood = std::make_shared<Material>();
  r.SetSharedMaterials({wood});
  auto inside = std::make_shared<Material>();

  // A world plane at x = 5.5 facing +x: the upper hull holds the crate's part beyond it.
  const auto hulls = MeshSlicer::Slice(crate, {5.5f, 0, 0}, {1, 0, 0}, inside);
  ASSERT_TRUE(hulls);
  EXPECT_EQ(hulls.upper->Name(), "Crate_upper");
  for (const auto& [hull, lo, hi] : {std::tuple{hulls.upper, 5.5f, 6.f}, std::tuple{hulls.lower, 4.f, 5.5f}}) {
    auto* hr = hull->GetComponent<MeshRenderer>();
    ASSERT_NE(hr, nullptr);
    const Bounds b = hr->WorldBounds();
    EXPECT_NEAR(b.min.x, lo, 1e-4f);
    EXPECT_NEAR(b.max.x, hi, 1e-4f);
    EXPECT_NEAR(b.min.y, 0, 1e-4f);
    // The cap's material follows the original ones, matching the cap's place as the last submesh.
    ASSERT_EQ(hr->SharedMaterials().size(), 2u);
    EXPECT_EQ(hr->SharedMaterials()[0], wood);
    EXPECT_EQ(hr->SharedMaterials()[1], inside);
  }
  EXPECT_TRUE(crate.ActiveSelf()) << "the original is the caller's to remove";
  // A slice comes back empty when the plane misses the crate, and also when the object has no mesh
  // to cut.
  EXPECT_FALSE(MeshSlicer::Slice(crate, {50, 0, 0}, {1, 0, 0}, inside));
  SceneObject& empty = Object("Empty");
  EXPECT_FALSE(MeshSlicer::Slice(empty, {0, 0, 0}, {1, 0, 0}, inside));
}

}  // namespace
}  // namespace eng::test
