#include "engine/render/RenderSystem.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SmallSort.h"
#include "engine/render/Camera.h"
#include "engine/render/DecalRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpellIndicator.h"
#include "engine/render/TrailRenderer.h"

#include <algorithm>

#include <glm/gtc/matrix_access.hpp>

namespace eng {

namespace {

GeometryBatch& BatchFor(RenderQueue& q, BatchKind kind, TextureId texture, BlendMode blend) {
  for (GeometryBatch& b : q.batches)
    if (b.kind == kind && b.texture == texture && b.blend == blend) return b;
  GeometryBatch& b = q.AddBatch();
  b.kind = kind;
  b.texture = texture;
  b.blend = blend;
  return b;
}

// A camera's view volume as six planes facing inwards (normal, offset), from its clip matrix.
struct Frustum {
  Vec4 planes[6];
};

Frustum FrustumOf(const Mat4& clip) {
  Frustum f;
  const Vec4 row[4] = {glm::row(clip, 0), glm::row(clip, 1), glm::row(clip, 2), glm::row(clip, 3)};
  for (int axis = 0; axis < 3; ++axis) {
    f.planes[axis * 2] = row[3] + row[axis];
    f.planes[axis * 2 + 1] = row[3] - row[axis];
  }
  for (Vec4& p : f.planes) p /= Math::Magnitude(Vec3(p));
  return f;
}

// What the gathering tests renderers against: every camera's view and, for shadow casters,
// how far the sun's light carries their shadows.
struct ViewVolumes {
  std::vector<Frustum> frusta;
  bool shadows = false;
  Vec3 sunDirection{0, -1, 0};
};

// Lowest surface assumed to receive a shadow: a caster's shadow is followed down to it.
constexpr float kShadowFloor = -1;

// A sphere counts in view when no plane of some camera has it wholly outside. A shadow caster's
// sphere is swept along the sunlight down to the shadow floor first, so that something just
// out of view still shades what is in it.
bool InView(const ViewVolumes& views, const Sphere& s, bool castsShadows) {
  if (views.frusta.empty()) return true;
  float sweep = 0;
  if (castsShadows && views.shadows) {
    const float down = -views.sunDirection.y;
    if (down < 0.05f) return true;  // a low sun throws shadows too far to bound
    sweep = std::max(0.f, s.center.y + s.radius - kShadowFloor) / down;
  }
  for (const Frustum& f : views.frusta) {
    bool inside = true;
    for (const Vec4& p : f.planes) {
      const Vec3 n(p);
      const float reach = glm::dot(n, s.center) + p.w + s.radius + sweep * std::max(0.f, glm::dot(n, views.sunDirection));
      if (reach < 0) {
        inside = false;
        break;
      }
    }
    if (inside) return true;
  }
  return false;
}

void GatherCameras(RenderQueue& q) {
  static std::vector<Camera*> cameras;  // scratch: the queue is built on the main thread only
  cameras.assign(Camera::AllCameras().begin(), Camera::AllCameras().end());
  SmallStableSort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->_depth < b->_depth; });
  for (const Camera* c : cameras) {
    CameraView v;
    v.view = c->ViewMatrix();
    v.projection = c->ProjectionMatrix();
    v.position = c->GetTransform().Position();
    v.clearColor = c->_backgroundColor;
    v.clear = c->_clear;
    v.rect = c->_rect;
    v.nearClip = c->_nearClip;
    v.farClip = c->_farClip;
    v.fieldOfView = c->_fieldOfView;
    v.rotation = c->GetTransform().Rotation();
    q.cameras.push_back(v);
  }
}

void GatherSun(RenderQueue& q) {
  const Light* sun = Light::Sun();
  // Without a sun the queue keeps the default SunView, whose `present` is false.
  if (!sun) return;
  q.sun.present = true;
  q.sun.direction = Math::Normalized(sun->Direction());
  q.sun.color = sun->_color;
  q.sun.intensity = sun->_intensity;
  q.sun.ambient = sun->_ambient;
  q.sun.shadows = sun->_shadows;
  q.sun.shadowStrength = sun->_shadowStrength;
  q.sun.shadowDistance = sun->_shadowDistance;
}

// Where the main camera looks on the ground (y = 0), or its position when it looks above it.
Vec3 ViewFocus() {
  const Camera* main = Camera::Main();
  if (!main) return Vec3(0);
  const Transform& t = main->GetTransform();
  const Vec3 from = t.Position(), forward = t.Forward();
  if (forward.y > -0.05f) return from;
  return from + forward * (-from.y / forward.y);
}

// The point lights that reach nearest the view, so that a room's torches light it wherever the
// level's other torches are.
void GatherPointLights(RenderQueue& q) {
  static std::vector<std::pair<float, const Light*>> near;  // scratch, main thread only
  near.clear();
  const Vec3 focus = ViewFocus();
  for (const Light* l : Light::AllLights()) {
    if (l->_type != Light::Point || l->_intensity <= 0 || l->_range <= 0) continue;
    near.emplace_back(Math::Distance(l->GetTransform().Position(), focus) - l->_range, l);
  }
  const size_t kept = std::min(near.size(), static_cast<size_t>(kMaxPointLights));
  std::partial_sort(near.begin(), near.begin() + static_cast<ptrdiff_t>(kept), near.end(),
                    [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < kept; ++i) {
    const Light& l = *near[i].second;
    q.pointLights.push_back({l.GetTransform().Position(), Vec3(l._color.r, l._color.g, l._color.b) * l._intensity, l._range});
  }
}

const ViewVolumes& VolumesOf(const RenderQueue& q) {
  static ViewVolumes views;  // scratch: the queue is built on the main thread only
  views.frusta.clear();
  for (const CameraView& c : q.cameras) views.frusta.push_back(FrustumOf(c.projection * c.view));
  views.shadows = q.sun.present && q.sun.shadows;
  views.sunDirection = q.sun.direction;
  return views;
}

// Renderers out of every camera's view (and casting no shadow into it) are left out before
// their world matrices are built: in a crowd most animated parts are off screen.
void GatherMeshes(RenderQueue& q) {
  const bool probesLaidOut = LightProbes::Instance().Count() > 0;
  const ViewVolumes& views = VolumesOf(q);
  for (const MeshRenderer* r : MeshRenderer::AllVisible()) {
    const auto& mesh = r->GetMesh();
    if (!mesh || mesh->indices.empty()) continue;
    if (!InView(views, r->BoundingSphere(), r->_castShadows)) continue;
    const Mat4& model = r->GetTransform().LocalToWorld();
    // The coarse sphere of a moving part is wide; the exact one, now that the matrix is built, may still be out.
    if (!InView(views, r->BoundingSphere(), r->_castShadows)) continue;
    const bool mirrored = glm::determinant(glm::mat3(model)) < 0;
    for (int s = 0; s < mesh->SubMeshCount(); ++s) {
      auto material = r->MaterialFor(s);
      material->Texture();  // resolved here so that both backends report a missing file alike
      const bool transparent = material->_transparent;
      MeshItem& item = transparent ? q.transparent.emplace_back() : q.opaque.emplace_back();
      item.mesh = mesh;
      item.material = std::move(material);
      item.model = model;
      item.submesh = s;
      item.castShadows = r->_castShadows;
      item.receiveShadows = r->_receiveShadows;
      item.mirrored = mirrored;
      if (probesLaidOut && item.material->_lightProbes) {
        if (const SphericalHarmonicsL2* sample = r->ProbeSample(Vec3(model[3]))) {
          item.probe = static_cast<int32_t>(q.probeLight.size());
          q.probeLight.push_back(*sample);
        }
      }
    }
  }
}

void GatherBatches(RenderQueue& q) {
  for (const DecalRenderer* d : DecalRenderer::AllEnabled()) {
    if (d->Decals().empty()) continue;
    d->AppendTo(BatchFor(q, BatchKind::Decals, d->Texture(), d->_additive ? BlendMode::Additive : BlendMode::Alpha));
  }
  for (const SpellIndicator* s : SpellIndicator::AllEnabled()) s->AppendTo(BatchFor(q, BatchKind::Indicators, 0, BlendMode::Alpha));
  Vec3 camRight = Math::Right, camUp = Math::Up, camPos{0};
  if (const Camera* main = Camera::Main()) {
    const Transform& t = main->GetTransform();
    camRight = t.Right();
    camUp = t.Up();
    camPos = t.Position();
  }
  for (const ParticleSystem* p : ParticleSystem::AllEnabled()) {
    if (p->Particles().empty()) continue;
    p->AppendTo(BatchFor(q, BatchKind::Particles, p->Texture(), p->_additive ? BlendMode::Additive : BlendMode::Alpha),
                camRight, camUp);
  }
  for (const TrailRenderer* t : TrailRenderer::AllEnabled())
    t->AppendTo(BatchFor(q, BatchKind::Trails, 0, t->_additive ? BlendMode::Additive : BlendMode::Alpha), camPos);
  q.DropEmptyBatches();
}

}  // namespace

void RenderSystem::BuildQueue(RenderQueue& out) {
  out.Clear();
  GatherCameras(out);
  GatherSun(out);
  GatherPointLights(out);
  GatherMeshes(out);
  GatherBatches(out);
}

Renderer* RenderSystem::Target() const { return _renderer ? _renderer : Renderer::Current(); }

void RenderSystem::Draw() {
  Renderer* renderer = Target();
  if (!renderer) return;
  BuildQueue(_queue);
  renderer->RenderFrame(_queue);
  for (DecalRenderer* d : DecalRenderer::AllEnabled()) d->FrameDrawn();
  // Taken before Present, as a buffer swap may leave the drawn pixels undefined. The path is
  // cleared on failure too, so each request gets one attempt; with no renderer it stays pending.
  if (!_screenshotPath.empty()) {
    _lastScreenshotOk = renderer->SaveScreenshot(_screenshotPath);
    if (_lastScreenshotOk) Log::Info("Screenshot written to ", _screenshotPath);
    _screenshotPath.clear();
  }
  renderer->Present();
}

}  // namespace eng
