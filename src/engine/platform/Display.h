// The screen the game is shown on: how often it refreshes. Without a display (headless runs, no
// video subsystem) the rate is unknown. Tests set the rate a screen reports. Main thread only.
#pragma once

namespace eng {

class Display {
 public:
  // Hz of the main display's current mode; 0 when unknown.
  static int RefreshRate();
  // What the display is taken to report from now on; 0 or less goes back to asking the system.
  static void SetRefreshRate(int hz) { _override = hz; }

 private:
  static inline int _override = 0;
};

}  // namespace eng
