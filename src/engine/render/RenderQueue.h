// One frame's drawing, gathered by the RenderSystem from the scene's components and handed to
// the backend. Everything here is already in world space; the backend only converts the camera
// to its clip space and draws. Dynamic geometry (decals, particles, trails, spell indicators)
// arrives as CPU-built batches: each batch is one draw call.
#pragma once

#include "engine/core/Math.h"
#include "engine/render/Draw2D.h"
#include "engine/render/LightProbes.h"

#include <memory>
#include <vector>

namespace eng {

class Mesh;
class Material;

struct CameraView {
  Mat4 view{1};        // world to camera, game convention (camera looks along +z)
  Mat4 projection{1};  // OpenGL clip space; built by Camera, the one place that converts
  Vec3 position{0};
  Quat rotation{1, 0, 0, 0};
  float fieldOfView = 60, nearClip = 0.3f, farClip = 1000;
  Color clearColor{0.1f, 0.1f, 0.12f, 1};
  bool clear = true;
  // Viewport as fractions of the screen (x, y, width, height).
  Vec4 rect{0, 0, 1, 1};
};

struct SunView {
  bool present = false;
  Vec3 direction{0, -1, 0};  // the way the light travels
  Color color{1, 1, 1, 1};
  float intensity = 1;
  Color ambient{0.35f, 0.35f, 0.4f, 1};
  bool shadows = true;
  float shadowStrength = 0.6f;  // 0 none, 1 black
  float shadowDistance = 40;
};

// A point light near the view; the lit shader takes up to kMaxPointLights of them.
struct PointLightView {
  Vec3 position{0};
  Vec3 color{1};  // colour times intensity
  float range = 10;
};
constexpr int kMaxPointLights = 8;

struct MeshItem {
  std::shared_ptr<const Mesh> mesh;
  std::shared_ptr<const Material> material;
  Mat4 model{1};
  int submesh = 0;
  bool castShadows = true;
  bool receiveShadows = true;
  bool mirrored = false;  // negative scale: the backend flips the winding
  int32_t probe = -1;     // index into RenderQueue::probeLight, or -1: ambient and lights
};

struct BatchVertex {
  Vec3 position;
  Vec2 uv;
  Color32 color;
};

enum class BatchKind : uint8_t { Decals, Particles, Trails, Indicators };
enum class BlendMode : uint8_t { Alpha, Additive };

struct GeometryBatch {
  BatchKind kind = BatchKind::Decals;
  BlendMode blend = BlendMode::Alpha;
  TextureId texture = 0;
  std::vector<BatchVertex> vertices;
  std::vector<uint32_t> indices;  // triangles
  int primitives = 0;             // decals, particles, ... in the batch (for statistics)
};

struct RenderQueue {
  std::vector<CameraView> cameras;
  SunView sun;
  std::vector<PointLightView> pointLights;  // nearest the main camera's view first, at most kMaxPointLights
  std::vector<SphericalHarmonicsL2> probeLight;  // light probes sampled for the items that use them
  std::vector<MeshItem> opaque;
  std::vector<MeshItem> transparent;  // drawn after the batches' depth-tested ground layers
  std::vector<GeometryBatch> batches;

  void Clear() {
    cameras.clear();
    sun = {};
    pointLights.clear();
    probeLight.clear();
    opaque.clear();
    transparent.clear();
    for (GeometryBatch& b : batches) Recycle(b);
    batches.clear();
  }
  // A new empty batch at the end, reusing the buffers of one recycled earlier.
  GeometryBatch& AddBatch() {
    if (_spare.empty()) return batches.emplace_back();
    batches.push_back(std::move(_spare.back()));
    _spare.pop_back();
    return batches.back();
  }
  // Drops the batches that stayed empty, keeping their buffers for later frames.
  void DropEmptyBatches() {
    size_t kept = 0;
    for (size_t i = 0; i < batches.size(); ++i) {
      if (batches[i].indices.empty()) {
        Recycle(batches[i]);
      } else {
        if (kept != i) batches[kept] = std::move(batches[i]);
        ++kept;
      }
    }
    batches.resize(kept);
  }

 private:
  void Recycle(GeometryBatch& b) {
    b.vertices.clear();
    b.indices.clear();
    b.primitives = 0;
    _spare.push_back(std::move(b));
  }
  std::vector<GeometryBatch> _spare;  // emptied batches whose buffers keep their room
};

}  // namespace eng
