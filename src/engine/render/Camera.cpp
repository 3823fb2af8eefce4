/*
 * Converts points between world, viewport and screen through the view and projection matrices,
 * which are rebuilt from the transform and fields on each call. Without a renderer, the size falls
 * back to 1280x720, so the conversions still work.
 */
#include "engine/render/Camera.h"

#include "engine/core/SceneObject.h"
#include "engine/render/ClipSpace.h"
#include "engine/render/Renderer.h"

namespace eng {

// The first tagged camera in the list wins at once; among untagged ones of equal depth, the
// earlier stays.
Camera* Camera::Main() {
  Camera* best = nullptr;
  for (Camera* c : AllCameras()) {
    if (c->Owner().CompareTag("MainCamera")) return c;
    if (!best || c->_depth < best->_depth) best = c;
  }
  return best;
}

Vec2 Camera::PixelSize() const {
  const Renderer* r = Renderer::Current();
  const float w = r ? static_cast<float>(r->Width()) : 1280.f;
  const float h = r ? static_cast<float>(r->Height()) : 720.f;
  return {w * _rect.z, h * _rect.w};
}

float Camera::Aspect() const {
  const Vec2 size = PixelSize();
  // A viewport without height gets a square aspect instead of a division by zero.
  return size.y > 0 ? size.x / size.y : 1.f;
}

Mat4 Camera::ViewMatrix() const {
  const Transform& t = GetTransform();
  return ClipSpace::View(t.Position(), t.Rotation());
}

Mat4 Camera::ProjectionMatrix() const { return ClipSpace::Perspective(_fieldOfView, Aspect(), _nearClip, _farClip); }

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
  const Vec4 view = ViewMatrix() * Vec4(world, 1);
  const Vec4 clip = ProjectionMatrix() * view;
  // A point in the camera's own plane has w near 0 and cannot be divided. Points behind still get
  // x and y, so callers must check for a negative z.
  if (std::abs(clip.w) < Math::Epsilon) return {0, 0, view.z};
  const Vec3 ndc = Vec3(clip) / clip.w;
  return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, view.z};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  const Vec3 v = WorldToViewportPoint(world);
  const Renderer* r = Renderer::Current();
  const Vec2 screen = r ? Vec2(r->Width(), r->Height()) : Vec2(1280, 720);
  // With _rect (0.5, 0, 0.5, 1) on a 1280 pixel wide screen, viewport x 0.5 lands at pixel 960.
  return {(_rect.x + v.x * _rect.z) * screen.x, (_rect.y + v.y * _rect.w) * screen.y, v.z};
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
  const Ray ray = ScreenPointToRay({screen.x, screen.y});
  const Vec3 forward = GetTransform().Forward();
  const float along = glm::dot(ray.direction, forward);
  // z is measured from the camera itself, not from the near plane where the ray starts.
  const Vec3 eye = GetTransform().Position();
  // Depth runs along forward, so a slanted ray must go further: at 60 degrees off forward, along
  // is 0.5 and depth 10 takes 20 units.
  return eye + ray.direction * (along > Math::Epsilon ? screen.z / along : screen.z);
}

Ray Camera::ScreenPointToRay(const Vec2& screenPoint) const {
  const Renderer* r = Renderer::Current();
  const Vec2 screen = r ? Vec2(r->Width(), r->Height()) : Vec2(1280, 720);
  const Vec2 size = PixelSize();
  const Vec2 local = screenPoint - Vec2(_rect.x * screen.x, _rect.y * screen.y);
  const Vec2 ndc = size.x > 0 && size.y > 0 ? (local / size) * 2.f - 1.f : Vec2(0);
  // Undoes projection and view together; the two points then need their own divide by w before
  // they are world positions.
  const Mat4 inv = glm::inverse(ProjectionMatrix() * ViewMatrix());
  Vec4 nearPoint = inv * Vec4(ndc, -1, 1);
  Vec4 farPoint = inv * Vec4(ndc, 1, 1);
  nearPoint /= nearPoint.w;
  farPoint /= farPoint.w;
  return {Vec3(nearPoint), Math::Normalized(Vec3(farPoint - nearPoint))};
}

}  // namespace eng
