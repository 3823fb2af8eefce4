// A perspective camera. Its object's transform places it; it looks along its forward (+z).
// Several cameras draw in order of `_depth` (lowest first); the main camera is the enabled one
// tagged "MainCamera", else the one of lowest depth.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/RenderList.h"

namespace eng {

struct Ray {
  Vec3 origin{0};
  Vec3 direction{0, 0, 1};
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera final : public Component {
 public:
  float _fieldOfView = 60;  // vertical, degrees
  float _nearClip = 0.3f;
  float _farClip = 1000;
  Color _backgroundColor{0.1f, 0.1f, 0.12f, 1};
  bool _clear = true;
  float _depth = 0;
  Vec4 _rect{0, 0, 1, 1};  // viewport as screen fractions (x, y, width, height)
  ENG_FIELDS(_fieldOfView, _nearClip, _farClip, _backgroundColor, _clear, _depth, _rect)

  static Camera* Main();
  static const std::vector<Camera*>& AllCameras() { return RenderList<Camera>::Instance().Items(); }

  float NearClipPlane() const { return _nearClip; }
  void SetNearClipPlane(float v) { _nearClip = v; }
  float FarClipPlane() const { return _farClip; }
  void SetFarClipPlane(float v) { _farClip = v; }
  float FieldOfView() const { return _fieldOfView; }
  void SetFieldOfView(float v) { _fieldOfView = v; }

  // Pixel size of the viewport on the current renderer (1280x720 when there is none).
  Vec2 PixelSize() const;
  float Aspect() const;
  Mat4 ViewMatrix() const;
  Mat4 ProjectionMatrix() const;

  // Screen points are pixels, origin bottom-left; z is the distance along the view direction.
  Vec3 WorldToScreenPoint(const Vec3& world) const;
  Vec3 ScreenToWorldPoint(const Vec3& screen) const;
  Ray ScreenPointToRay(const Vec2& screen) const;
  // Viewport points run 0..1 across the camera's viewport.
  Vec3 WorldToViewportPoint(const Vec3& world) const;

  void OnEnable() override { RenderList<Camera>::Instance().Add(this); }
  void OnDisable() override { RenderList<Camera>::Instance().Remove(this); }

 private:
  friend class RenderList<Camera>;
  int32_t _listIndex = -1;
};

}  // namespace eng
