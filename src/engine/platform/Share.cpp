/*
 * Remembers the text first, then hands it to the installed sharer or, without one, to the SDL
 * clipboard, so LastShared() holds it even when the hand-off fails.
 */
#include "engine/platform/Share.h"

#include "engine/core/Log.h"

#include <SDL.h>

#include <utility>

namespace eng {

bool Share::ShareText(const std::string& text) {
  _last = text;
  return _sharer ? _sharer(text) : ToClipboard(text);
}

void Share::SetSharer(Sharer sharer) { _sharer = std::move(sharer); }

bool Share::ToClipboard(const std::string& text) {
  // The clipboard needs the video system; headless runs keep the text only.
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
    Log::Info("Shared (no clipboard without a window): ", text);
    // Counts as success, because ShareText has already kept the text.
    return true;
  }
  if (SDL_SetClipboardText(text.c_str()) != 0) {
    Log::Warning("Could not copy the shared text to the clipboard: ", SDL_GetError());
    return false;
  }
  Log::Info("Shared text copied to the clipboard");
  return true;
}

}  // namespace eng
