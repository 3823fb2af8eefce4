/*
 * Builds the camera's pivot at the start and places the camera against it every late frame. Start
 * creates the pivot with its CameraParent, puts the OccluderFader on the camera's own object and
 * parents the camera to the pivot. LateUpdate then sets the offset, aims at the pivot and hands
 * the fader the current target.
 */
#include "control/TopDownCamera.h"

#include "control/CameraParent.h"
#include "control/OccluderFader.h"
#include "control/ScreenShake.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"

void TopDownCamera::Awake() {
  _camera = GetComponent<eng::Camera>();
  if (_camera) _farClip = _camera->FarClipPlane();
}

void TopDownCamera::Start() {
  eng::SceneObject& pivot = Owner().GetScene()->CreateObject(Owner().Name() + " Pivot");
  CameraParent& parent = pivot.AddComponent<CameraParent>();
  parent.target = target.Get();
  parent.cam = this;
  parent.yTargetOffset = yTargetOffset;
  controller = &parent;
  fader = &Owner().AddComponent<OccluderFader>();
  GetTransform().SetParent(&pivot.GetTransform(), false);
  pivot.GetTransform().SetRotation(eng::Math::Euler(0, yRotOffset, 0));
}

void TopDownCamera::LateUpdate() {
  if (eng::Input::GetKeyDown(eng::Key::P)) ShakeScreen();  // a desktop aid for tuning shakes
  GetTransform().SetLocalPosition({0, height, -depth});
  if (eng::Transform* pivot = GetTransform().Parent()) GetTransform().LookAt(pivot->Position());
  if (fader && controller) fader->target = controller->target;
}

ScreenShake* TopDownCamera::ScreenShake() {
  // Looked up on first use and kept once found; until Start has set controller the result is null.
  if (!_screenShake && controller) _screenShake = controller->GetComponent<::ScreenShake>();
  return _screenShake;
}

void TopDownCamera::ShakeScreen() {
  if (::ScreenShake* shake = ScreenShake()) shake->RequestShake();
}

void TopDownCamera::Clip(bool clip) {
  // A far plane 0.01 beyond the near one leaves next to no depth to draw. The value saved in Awake
  // brings the view back.
  if (_camera) _camera->SetFarClipPlane(clip ? _camera->NearClipPlane() + 0.01f : _farClip);
}
