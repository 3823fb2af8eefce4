#include "engine/core/Time.h"

namespace eng {

// The browser calls each frame on the display's refresh; a page that slept here would only spin
// (it has one thread) and miss the next refresh.
void WallClock::WaitUntil(double) {}

}  // namespace eng
