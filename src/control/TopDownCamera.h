// The game's one camera, seen from above: at the start it builds a pivot that follows the
// target, hangs itself under it at `height` above and `depth` behind, and looks at the pivot.
// Hits shake the pivot (ScreenShake); panels may blank the 3D view (Clip); walls and props in
// front of the target fade (OccluderFader).
#pragma once

#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"

namespace eng {
class Camera;
}
class CameraParent;
class OccluderFader;
class ScreenShake;

class TopDownCamera final : public eng::Component {
 public:
  ::ScreenShake* ScreenShake();
  void ShakeScreen();
  // With `clip`, nothing of the 3D scene is drawn; without, the far clip of creation returns.
  void Clip(bool clip);

  void Awake() override;
  void Start() override;
  void LateUpdate() override;

  eng::ObjectRef<eng::Transform> target;
  float height = 10;
  float depth = 6;
  float yTargetOffset = 0;
  float yRotOffset = 0;  // degrees
  float intensity = 5;   // of a default shake
  CameraParent* controller = nullptr;
  OccluderFader* fader = nullptr;  // fades walls and props between this camera and the target
  ENG_FIELDS(target, height, depth, yTargetOffset, yRotOffset, intensity)

 private:
  ::ScreenShake* _screenShake = nullptr;
  eng::Camera* _camera = nullptr;
  float _farClip = 1000;
};
