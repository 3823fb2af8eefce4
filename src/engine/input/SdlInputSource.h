// The window's input: translates SDL events (keyboard, mouse, touch fingers, game controllers,
// text input) into the scripted source's calls. SDL stays in the source file; callers pass the
// event through Input::HandleSdlEvent. Pixels are drawable pixels, origin bottom-left.
#pragma once

#include "engine/input/ScriptedInputSource.h"

#include <cstdint>
#include <unordered_map>

union SDL_Event;
struct _SDL_GameController;

namespace eng {

class SdlInputSource final : public ScriptedInputSource {
 public:
  SdlInputSource() = default;
  ~SdlInputSource() override;

  void HandleEvent(const SDL_Event& event);
  void SetTextInputWanted(bool wanted) override;

  // Pixel size of the drawable the events refer to (the window's, unless told).
  void SetDrawableSize(int width, int height);

 private:
  Vec2 WindowToPixels(uint32_t windowId, float x, float y, bool normalised);
  void HandleController(const SDL_Event& event);
  int FingerId(int64_t sdlFinger, bool create);

  std::unordered_map<int64_t, int> _fingerIds;
  int _nextFinger = 0;
  _SDL_GameController* _controller = nullptr;
  int32_t _controllerId = -1;
  int _forcedWidth = 0, _forcedHeight = 0;
  bool _textWanted = false;
};

}  // namespace eng
