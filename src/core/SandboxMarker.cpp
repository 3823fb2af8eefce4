/*
 * Moves a marker on fixed steps and stamps decals where it stands. Each fixed step moves first,
 * then adds the distance really covered and drops a splat once enough has built up; the late
 * update draws the blob from the position reached by then. Every position set here goes through
 * the same clamp.
 */
#include "core/SandboxMarker.h"

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

#include <algorithm>

using eng::Vec3;

namespace {
// Decals lie just above a floor at height 0.
constexpr float kLift = 0.02f;
}  // namespace

// An authored position outside the area is pulled inside before the first step.
void SandboxMarker::Start() {
  GetTransform().SetPosition(Clamped(GetTransform().Position()));
  eng::DecalRenderer* splats = _splats.Get();
  if (!splats) return;
  const eng::Color32 color = eng::ToColor32(_splatColor);
  for (const eng::Vec4& s : _startSplats) splats->Draw({s.x, kLift, s.y}, s.z, s.z, _splatTile, color, s.w);
}

void SandboxMarker::FixedUpdate() {
  eng::Vec2 axis{eng::Input::GetAxis("Horizontal"), eng::Input::GetAxis("Vertical")};
  const float length = glm::length(axis);
  // With almost no input there is no direction to face, so the marker keeps its last rotation.
  if (length < 1e-4f) return;
  if (length > 1) axis /= length;  // a diagonal is no faster than a straight line

  eng::Transform& t = GetTransform();
  const Vec3 before = t.Position();
  const Vec3 after = Clamped(before + Vec3{axis.x, 0, axis.y} * (_speed * eng::Time::FixedDeltaTime()));
  t.SetPositionAndRotation(after, eng::Math::LookRotation(Vec3{axis.x, 0, axis.y}));

  // Measured after clamping, so pushing straight into an edge adds nothing.
  _sinceSplat += glm::length(after - before);
  eng::DecalRenderer* splats = _splats.Get();
  if (!splats || _splatSpacing <= 0 || _sinceSplat < _splatSpacing) return;
  // The overshoot is dropped: at 0.08 units a step and a spacing of 1.5, a splat falls every 19
  // steps, at 1.52.
  _sinceSplat = 0;
  // The splat's turn is only for looks, so it comes from the cosmetic stream.
  const float yaw = eng::Random::Cosmetic().Range(0.f, 360.f);
  splats->Draw({after.x, kLift, after.z}, _splatSize, _splatSize, _splatTile, eng::ToColor32(_splatColor), yaw);
}

void SandboxMarker::LateUpdate() {
  eng::DecalRenderer* blobs = _blobShadows.Get();
  if (!blobs) return;
  const Vec3 p = GetTransform().Position();
  blobs->Draw({p.x, kLift, p.z}, _blobSize, _blobSize, 0, eng::ToColor32(_blobColor));
}

Vec3 SandboxMarker::Clamped(const Vec3& p) const {
  // The corners are ordered first because std::clamp is undefined when its low bound exceeds the
  // high one.
  return {std::clamp(p.x, std::min(_areaMin.x, _areaMax.x), std::max(_areaMin.x, _areaMax.x)), p.y,
          std::clamp(p.z, std::min(_areaMin.y, _areaMax.y), std::max(_areaMin.y, _areaMax.y))};
}
