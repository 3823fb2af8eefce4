// An input source driven by calls instead of a device: tests and the autoplay bot press keys
// and virtual buttons, move virtual axes and put fingers down exactly as a player would.
// A press followed by a release before the next frame still counts as held for one frame, so
// a tap is never lost. The SDL source records window events through the same calls.
#pragma once

#include "engine/input/InputSource.h"

#include <string_view>

namespace eng {

class ScriptedInputSource : public InputSource {
 public:
  void Sample(RawInput& out) override;

  void PressKey(Key key);
  void ReleaseKey(Key key);
  // Press now, release before the following frame: held for exactly one frame.
  void TapKey(Key key);

  void SetMousePosition(const Vec2& pixels);
  void PressMouse(int button = 0);
  void ReleaseMouse(int button = 0);
  void Scroll(const Vec2& delta);
  void RemoveMouse() { _mousePresent = false; }

  // Finger ids must be unique among the fingers down.
  void TouchDown(int fingerId, const Vec2& pixels);
  void TouchMove(int fingerId, const Vec2& pixels);
  void TouchUp(int fingerId);
  void TouchCancel(int fingerId);

  void SetGamepadConnected(bool connected) { _gamepadConnected = connected; }
  void SetGamepadAxis(GamepadAxis axis, float value);
  void PressGamepad(GamepadButton button);
  void ReleaseGamepad(GamepadButton button);

  void TypeText(std::string_view utf8) { _text += utf8; }

  // Virtual axes and buttons, read by the touch input rig.
  void SetAxis(std::string_view name, float value);
  void PressButton(std::string_view name);
  void ReleaseButton(std::string_view name);
  void TapButton(std::string_view name);

  // Lets go of everything.
  void ReleaseAll();

 private:
  struct Finger {
    int fingerId;
    Vec2 position;
    bool lifted;
    bool canceled;
    bool sampled;   // reported at least once (a tap shorter than a frame is still reported)
  };
  Finger* FindFinger(int fingerId);

  std::bitset<kKeyCount> _keys, _keyTaps, _keyReleasePending;
  bool _mousePresent = false;
  Vec2 _mouse{0};
  uint8_t _mouseButtons = 0, _mouseTaps = 0;
  Vec2 _scroll{0};
  std::vector<Finger> _fingers;
  bool _gamepadConnected = false;
  std::array<float, kGamepadAxisCount> _axes{};
  std::bitset<kGamepadButtonCount> _pad, _padTaps;
  std::string _text;
  std::map<std::string, float, std::less<>> _virtualAxes;
  std::set<std::string, std::less<>> _buttons, _buttonTaps, _buttonReleasePending;
};

}  // namespace eng
