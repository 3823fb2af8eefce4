// Loads another scene a while after designer events start its countdown (unscaled seconds, so a
// paused game still leaves). Switches its own object off when the scene starts.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/core/Component.h"

#include <string>

namespace LevelGeneration {

class TimedExit final : public eng::Component {
 public:
  float lifetime = 1;  // unscaled seconds from StartCountdown to the scene load
  std::string _nextScene;
  ENG_FIELDS(lifetime, _nextScene)

  void StartCountdown();
  void QuitGame();

  void Start() override;
  void Update() override;

 private:
  bool _quit = false;
};

}  // namespace LevelGeneration
