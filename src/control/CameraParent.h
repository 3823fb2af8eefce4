// The pivot the top-down camera hangs from: it follows its target (the hero when none is set)
// with critically damped smoothing, late in each frame.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

class TopDownCamera;

class CameraParent final : public eng::Component {
 public:
  void Start() override;
  void LateUpdate() override;

  eng::Ref<eng::Transform> target;
  TopDownCamera* cam = nullptr;
  bool trackPlayer = true;
  float smoothTime = 0.3f;
  eng::Vec3 velocity{0};
  float yTargetOffset = 0;
  ENG_FIELDS(trackPlayer, smoothTime, yTargetOffset)

 private:
  bool TakePlayer();
};
