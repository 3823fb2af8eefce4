// Input: keys, mouse, touches (several fingers), gamepad and the back key (Escape), plus the
// touch input rig's virtual axes and buttons. Game code reads it through the static Input
// facade (Input.h); this system owns the per-frame state.
//
// Who drives it: the app creates one InputSystem, adds it to the engine before the UI system,
// and passes every SDL event to Input::HandleSdlEvent. In FrameStart the system samples its
// sources (the window's SDL source, and any scripted source that tests or the autoplay bot add)
// and latches the frame: what is held, what went down or up since the last frame, and the phase
// of every touch. Everything read during the frame is that latched state.
#pragma once

#include "engine/core/Engine.h"
#include "engine/input/InputSource.h"
#include "engine/input/SdlInputSource.h"

#include <memory>
#include <vector>

namespace eng {

class InputSystem final : public EngineSystem {
 public:
  // The newest system becomes Current(); its destruction clears it.
  InputSystem();
  ~InputSystem() override;
  InputSystem(const InputSystem&) = delete;
  InputSystem& operator=(const InputSystem&) = delete;

  static InputSystem* Current();

  // Sources are not owned; remove one before destroying it. The SDL source is built in.
  void AddSource(InputSource* source);
  void RemoveSource(InputSource* source);
  SdlInputSource& Sdl() { return _sdl; }

  void FrameStart() override { Latch(); }
  // Samples the sources and starts a new input frame (FrameStart calls it).
  void Latch();
  // The frame's virtual buttons become "last frame's" for the next frame's down and up edges;
  // done here rather than at the next latch so that presses made between frames (or by
  // on-screen controls during the next FrameStart) count as fresh.
  void Draw() override;

  bool Key(eng::Key key) const { return _now.keys.test(Index(key)); }
  bool KeyDown(eng::Key key) const { return _now.keys.test(Index(key)) && !_before.keys.test(Index(key)); }
  bool KeyUp(eng::Key key) const { return !_now.keys.test(Index(key)) && _before.keys.test(Index(key)); }

  bool MousePresent() const { return _now.mousePresent; }
  Vec2 MousePosition() const { return _now.mousePosition; }
  bool MouseButton(int b) const { return Bit(_now.mouseButtons, b); }
  bool MouseButtonDown(int b) const { return Bit(_now.mouseButtons, b) && !Bit(_before.mouseButtons, b); }
  bool MouseButtonUp(int b) const { return !Bit(_now.mouseButtons, b) && Bit(_before.mouseButtons, b); }
  Vec2 ScrollDelta() const { return _now.scrollDelta; }

  // Touches of this frame, including those that ended since the last one (phase Ended or
  // Canceled, reported for one frame).
  const std::vector<Touch>& Touches() const { return _touches; }

  bool GamepadConnected() const { return _now.gamepadConnected; }
  float GamepadAxis(eng::GamepadAxis axis) const { return _now.gamepadAxes[static_cast<size_t>(axis)]; }
  bool GamepadButton(eng::GamepadButton b) const { return _now.gamepadButtons.test(Index(b)); }
  bool GamepadButtonDown(eng::GamepadButton b) const {
    return _now.gamepadButtons.test(Index(b)) && !_before.gamepadButtons.test(Index(b));
  }

  // Text typed during the last frame (UTF-8).
  const std::string& Text() const { return _now.text; }

  // Virtual axes and buttons set by scripted sources this frame.
  const RawInput& Now() const { return _now; }
  const RawInput& Before() const { return _before; }

  // An input field has focus: the window opens its text entry.
  void SetTextInputWanted(bool wanted);

  // Each latch, once every source has reported: the frame's merged input (replay recording).
  Event<const RawInput&> OnSampled;

 private:
  static size_t Index(eng::Key k) { return static_cast<size_t>(k); }
  static size_t Index(eng::GamepadButton b) { return static_cast<size_t>(b); }
  static bool Bit(uint8_t bits, int b) { return b >= 0 && b < 8 && (bits >> b) & 1; }
  void UpdateTouches();

  SdlInputSource _sdl;
  std::vector<InputSource*> _sources;
  RawInput _now, _before;
  std::vector<Touch> _touches;
  bool _textWanted = false;
};

}  // namespace eng
