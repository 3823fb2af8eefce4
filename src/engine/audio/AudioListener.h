// The ears of the scene: positional sources are heard relative to this object's transform.
// The most recently enabled listener wins; with none enabled the listener sits at the origin.
// The global listener volume (everything heard) is Volume()/SetVolume().
#pragma once

#include "engine/assets/Fields.h"
#include "engine/core/Component.h"

namespace eng {

class AudioListener : public Component {
 public:
  ENG_NO_FIELDS()
  ~AudioListener() override;
  void OnEnable() override;
  void OnDisable() override;

  static float Volume();
  static void SetVolume(float volume);
};

}  // namespace eng
