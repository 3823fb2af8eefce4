// The audio layer's place in the frame. The app creates one and adds it to the engine:
//
//   eng::AudioSystem audio(options.headless);
//   eng::Engine::Instance().AddSystem(&audio);
//
// It chooses the backend: the null one when headless, else the OpenAL default device, falling
// back to the null one (with one warning per process) when no device opens. In the Draw step,
// after LateUpdate, sources follow their transforms, mixer changes reach the device, the
// listener moves, and the null backend advances by the frame's unscaled time (sound does not
// stop when the time scale is 0). Destroying it returns the service to a null backend.
#pragma once

#include "engine/core/Engine.h"

namespace eng {

class AudioSystem final : public EngineSystem {
 public:
  explicit AudioSystem(bool headless);
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // True when sound goes to a real device.
  bool HasDevice() const { return _device; }

  void Draw() override;

 private:
  bool _device = false;
};

}  // namespace eng
