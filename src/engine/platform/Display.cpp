/*
 * Answers a positive override first, otherwise asks SDL about display 0, with 0 for any failure.
 */
#include "engine/platform/Display.h"

#include <SDL.h>

namespace eng {

int Display::RefreshRate() {
  if (_override > 0) return _override;
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return 0;
  SDL_DisplayMode mode{};
  if (SDL_GetCurrentDisplayMode(0, &mode) != 0) return 0;
  return mode.refresh_rate;
}

}  // namespace eng
