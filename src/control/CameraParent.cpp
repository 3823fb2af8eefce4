/*
 * Moves the camera pivot: Start jumps straight to the target, LateUpdate then eases after it, and
 * ScreenShake is added to the same object.
 */
#include "control/CameraParent.h"

#include "control/ScreenShake.h"
#include "control/TopDownCamera.h"
#include "core/GameManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

bool CameraParent::TakePlayer() {
  GameManager* gm = GameManager::Instance();
  target = gm ? gm->PlayerTransform() : nullptr;
  return static_cast<bool>(target);
}

void CameraParent::Start() {
  // A target handed over beforehand, as TopDownCamera::Start does, is kept.
  if (!target) TakePlayer();
  if (target) GetTransform().SetPosition(target->Position() + eng::Vec3(0, cam ? cam->yTargetOffset : yTargetOffset, 0));
  ScreenShake& shake = Owner().AddComponent<ScreenShake>();
  shake.cam = cam;
}

void CameraParent::LateUpdate() {
  // A frame without a target only looks for the hero; following resumes on the next one.
  if (!target) {
    TakePlayer();
    return;
  }
  if (!trackPlayer) return;
  const eng::Vec3 goal = target->Position() + eng::Vec3(0, yTargetOffset, 0);
  GetTransform().SetPosition(
      eng::Math::SmoothDamp(GetTransform().Position(), goal, velocity, smoothTime * eng::Time::DeltaTime(), eng::Time::DeltaTime()));
}
