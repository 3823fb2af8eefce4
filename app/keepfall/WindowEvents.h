// Reads the window's SDL events at the start of each frame: input events go to the input layer,
// closing the window quits the game. Added before the input system so that a frame's input is
// complete when it is sampled.
#pragma once

#include "engine/core/Engine.h"

namespace keepfall {

class WindowEvents final : public eng::EngineSystem {
 public:
  // `forwardInput` false: a replay is playing, and the person watching must not steer it.
  explicit WindowEvents(bool forwardInput = true);
  ~WindowEvents() override;
  void FrameStart() override;

 private:
  bool _forwardInput;
};

}  // namespace keepfall
