// A fresh engine with the null renderer current and a render system drawing every frame.
#pragma once

#include "engine/core/SceneObject.h"
#include "engine/render/Mesh.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderSystem.h"
#include "support/EngineFixture.h"

#include <map>
#include <memory>
#include <set>

namespace eng::test {

class RenderTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    renderer = std::make_unique<NullRenderer>(320, 240);
    Renderer::SetCurrent(renderer.get());
    engine().AddSystem(&system);
  }
  void TearDown() override {
    engine().RemoveSystem(&system);
    EngineTest::TearDown();
    Renderer::SetCurrent(nullptr);
  }
  SceneObject& Object(const char* name, const Vec3& position = Vec3(0)) {
    SceneObject& o = scene().CreateObject(name);
    o.GetTransform().SetPosition(position);
    return o;
  }

  std::unique_ptr<NullRenderer> renderer;
  RenderSystem system;
};

// Mesh checks shared by the mesh and slicing tests.
struct MeshCheck {
  // Closed: after welding equal positions, every directed edge is matched by its reverse once.
  static bool Closed(const Mesh& m, std::string* why = nullptr) {
    std::map<std::tuple<float, float, float>, int> ids;
    std::vector<int> weld(m.positions.size());
    for (size_t i = 0; i < m.positions.size(); ++i) {
      const auto key = std::make_tuple(m.positions[i].x, m.positions[i].y, m.positions[i].z);
      weld[i] = ids.emplace(key, static_cast<int>(ids.size())).first->second;
    }
    std::map<std::pair<int, int>, int> edges;
    for (size_t k = 0; k + 2 < m.indices.size(); k += 3)
      for (int e = 0; e < 3; ++e) ++edges[{weld[m.indices[k + e]], weld[m.indices[k + (e + 1) % 3]]}];
    for (const auto& [edge, count] : edges) {
      const auto back = edges.find({edge.second, edge.first});
      if (count != 1 || back == edges.end() || back->second != 1) {
        if (why) *why = "edge " + std::to_string(edge.first) + "-" + std::to_string(edge.second) + " used " + std::to_string(count);
        return false;
      }
    }
    return !edges.empty();
  }
  // Volume enclosed, positive when faces wind clockwise seen from outside.
  static float Volume(const Mesh& m) {
    double v = 0;
    for (size_t k = 0; k + 2 < m.indices.size(); k += 3) {
      const Vec3 a = m.positions[m.indices[k]], b = m.positions[m.indices[k + 1]], c = m.positions[m.indices[k + 2]];
      v += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    return static_cast<float>(v);
  }
};

}  // namespace eng::test
