// Bakes the level's light probes from the lights present: when enabled, and again after every
// level that the generator on the same object builds. The probes are laid out over the meshes
// under this object (the level's rooms and corridors) and filled with the scene's ambient light,
// every directional light and every point light (torches, braziers); characters and props are
// then lit from them (eng::LightProbes). Disabling it forgets the probes with the level they lit.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace LevelGeneration {

class LevelPrefabSticher;

class LightProbeBaker final : public eng::Component {
 public:
  float _intesityFactor = 1;  // multiplies every light's intensity
  float _contrast = 1;        // the strength is raised to this power
  ENG_FIELDS(_intesityFactor, _contrast)

  // Probes this far apart (world units) unless the level is too large for kMaxProbesPerSide.
  static constexpr float kProbeSpacing = 2;
  static constexpr int kMaxProbesPerSide = 96;
  // Height of the probes above this object: about a character's chest.
  static constexpr float kProbeHeight = 1;

  // Lays the probes out over the meshes under this object and fills them from the lights.
  void Bake();
  // Fills the probes already laid out from the lights of the scene.
  void BakeProbes() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  eng::Ref<LevelPrefabSticher> _generator;
};

}  // namespace LevelGeneration
