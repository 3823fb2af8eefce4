#include "control/ScreenShake.h"

#include "control/CameraParent.h"
#include "control/TopDownCamera.h"
#include "core/GameManager.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "progression/SaveManager.h"

void ScreenShake::Start() {
  if (!cam)
    if (auto* parent = GetComponent<CameraParent>()) cam = parent->cam;
  GameManager::OnScreenShake.Subscribe(this, &ScreenShake::Shake);
}

void ScreenShake::OnDestroy() { GameManager::OnScreenShake.UnsubscribeAll(this); }

float ScreenShake::Scale() const {
  SaveManager* save = SaveManager::Instance();
  return save ? save->PlayerSettingsPreferences().ShakeScale() : 1;
}

void ScreenShake::Shake() { Shake(cam ? cam->intensity : shakeIntensity, shakeDecay); }

void ScreenShake::Shake(float intensity, float decay) {
  // Every shake, whatever asked for it (landed hits, the tuning key), passes here.
  const float scale = Scale();
  if (scale <= 0) return;
  originPosition = GetTransform().Position();
  shakeIntensity = intensity * scale;
  shakeDecay = decay * scale;  // the same number of frames at a lower amplitude
}

void ScreenShake::Update() {
  if (screenShake) {
    screenShake = false;
    Shake();
  }
  if (shakeIntensity <= 0) return;
  // A look, not a game event: the cosmetic stream keeps the game's draws untouched.
  GetTransform().SetPosition(originPosition + eng::Random::Cosmetic().InsideUnitSphere() * shakeIntensity);
  shakeIntensity -= shakeDecay;
  // Repeated float subtraction leaves crumbs (0.5 less five times 0.1 is 3e-8): they end the shake.
  if (shakeIntensity < 1e-5f) shakeIntensity = 0;
}
