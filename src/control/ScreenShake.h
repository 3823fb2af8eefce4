// Jitters the camera pivot when hits land: each frame of a shake the pivot sits at its origin
// plus a random offset of the current intensity, and the intensity falls by the decay (per
// frame, not per second). The player's shake setting scales every shake: off, low or full.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class TopDownCamera;

class ScreenShake final : public eng::Component {
 public:
  // The default shake: the camera's intensity, the current decay.
  void Shake();
  void Shake(float intensity, float decay);
  void RequestShake() { screenShake = true; }
  float Intensity() const { return shakeIntensity; }

  // The play scene's camera shakes for landed hits: Start subscribes it to the game manager's
  // shake event, OnDestroy unsubscribes it.
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  eng::Vec3 originPosition{0};
  float shakeDecay = 0.1f;
  float shakeIntensity = 0;
  bool screenShake = false;
  TopDownCamera* cam = nullptr;
  ENG_FIELDS(shakeDecay)

 private:
  float Scale() const;
};
