// The seam between devices and the game: anything that can say which keys, touches, gamepad
// controls and virtual buttons are down. The window's SDL events are one source; the scripted
// source (tests, the autoplay bot) is another. Several sources may be live at once; their
// reports are merged.
#pragma once

#include "engine/input/InputState.h"

namespace eng {

class InputSource {
 public:
  virtual ~InputSource() = default;
  // Adds this source's state to `out` and forgets presses already reported. Called once per
  // frame by the input system.
  virtual void Sample(RawInput& out) = 0;
  // The UI asks for text input (an input field has focus); a window source opens the
  // platform's text entry.
  virtual void SetTextInputWanted(bool) {}
};

}  // namespace eng
