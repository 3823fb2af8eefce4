#include "dungeon/authoring/EditorTools.h"

#include "engine/render/Mesh.h"

#include <cmath>

namespace Bravik::Tools {

std::shared_ptr<eng::Mesh> EditorTools::CreatePrimitiveTube() {
  constexpr int kSegments = 24, kPairs = kSegments + 1, kBlock = 2 * kPairs;
  constexpr float kInner = 0.425f, kOuter = 0.575f, kTau = 6.28318530718f;
  auto mesh = std::make_shared<eng::Mesh>();
  mesh->positions.reserve(4 * kBlock);
  // Each block: pairs (a, b) around the circle; the normal of every vertex of the block.
  auto block = [&](float ra, float ya, float rb, float yb, int normalKind) {
    for (int i = 0; i < kPairs; ++i) {
      const float t = static_cast<float>(i) / kSegments;
      const float c = std::cos(t * kTau), s = std::sin(t * kTau);
      const eng::Vec3 radial(c, 0, s);
      const eng::Vec3 n = normalKind == 0 ? eng::Vec3(0, -1, 0)
                        : normalKind == 1 ? eng::Vec3(0, 1, 0)
                        : normalKind == 2 ? radial
                                          : -radial;
      mesh->positions.push_back({c * ra, ya, s * ra});
      mesh->positions.push_back({c * rb, yb, s * rb});
      mesh->normals.push_back(n);
      mesh->normals.push_back(n);
      mesh->uvs.push_back({t, 0});
      mesh->uvs.push_back({t, 1});
    }
  };
  block(kInner, 0, kOuter, 0, 0);  // bottom cap ring
  block(kInner, 1, kOuter, 1, 1);  // top cap ring
  block(kOuter, 1, kOuter, 0, 2);  // outer wall
  block(kInner, 1, kInner, 0, 3);  // inner wall
  for (int b = 0; b < 4; ++b)
    for (int i = 0; i < kSegments; ++i) {
      const uint32_t a = static_cast<uint32_t>(b * kBlock + 2 * i);
      // Windings alternate so that every face looks out of the solid.
      if (b == 1 || b == 3) {
        mesh->indices.insert(mesh->indices.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
      } else {
        mesh->indices.insert(mesh->indices.end(), {a, a + 1, a + 2, a + 1, a + 3, a + 2});
      }
    }
  mesh->RecalculateBounds();
  mesh->MarkChanged();
  return mesh;
}

}  // namespace Bravik::Tools
