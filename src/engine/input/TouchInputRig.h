// The touch input rig: the virtual axes "Horizontal" and "Vertical" and the buttons "Fire1" to
// "Fire6" that the player controller reads by name. One rig object lives in a play scene; while
// it is switched off (inactive or disabled, e.g. during a pause) every virtual axis reads 0 and
// every virtual button reads up.
//
// Each name is fed by every source at once; an axis takes the strongest value, a button is held
// while any source holds it:
//
//   name          keyboard             gamepad                    on screen
//   Horizontal    A / D, Left / Right  left stick x, d-pad        TouchStick
//   Vertical      S / W, Down / Up     left stick y, d-pad        TouchStick
//   Fire1         J                    A (south face button)      TouchButton "Fire1"
//   Fire2         K                    B (east)                   TouchButton "Fire2"
//   Fire3         L                    X (west)                   TouchButton "Fire3"
//   Fire4         U                    Y (north)                  TouchButton "Fire4"
//   Fire5         I                    right shoulder             TouchButton "Fire5"
//   Fire6         O                    left shoulder              TouchButton "Fire6"
//
// The keys and gamepad buttons of Fire1 to Fire6 are the defaults above and may be rebound
// (SetFireKeys, SetFirePad); Key::None leaves a name without a key.
// Scripted sources (tests, the autoplay bot) may set any axis or button by name as well. The
// back key is Escape (Input::BackPressed), independent of the rig.
// GetAxis eases the keyboard's digital value towards its target (sensitivity and gravity in
// units per second, snapping through 0 on reversal); GetAxisRaw does not. Analogue sources are
// the same for both.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/core/Component.h"

#include "engine/input/InputState.h"

#include <array>
#include <map>
#include <string>
#include <string_view>

namespace eng {

class TouchInputRig final : public Component {
 public:
  // The rig that reports now: the most recently enabled one that is active and enabled, or null.
  static TouchInputRig* Active();

  float GetAxis(std::string_view name) const;
  float GetAxisRaw(std::string_view name) const;
  bool GetButton(std::string_view name) const;
  bool GetButtonDown(std::string_view name) const;
  bool GetButtonUp(std::string_view name) const;

  static constexpr int kFireCount = 6;
  static std::string_view FireName(int index);  // "Fire1" ... "Fire6"; empty outside
  using FireKeys = std::array<Key, kFireCount>;
  using FirePad = std::array<eng::GamepadButton, kFireCount>;  // GamepadButton::Count: none
  static constexpr FireKeys kDefaultFireKeys{Key::J, Key::K, Key::L, Key::U, Key::I, Key::O};
  static constexpr FirePad kDefaultFirePad{eng::GamepadButton::A, eng::GamepadButton::B,
                                           eng::GamepadButton::X, eng::GamepadButton::Y,
                                           eng::GamepadButton::RightShoulder, eng::GamepadButton::LeftShoulder};
  const FireKeys& GetFireKeys() const { return _fireKeys; }
  const FirePad& GetFirePad() const { return _firePad; }
  void SetFireKeys(const FireKeys& keys) { _fireKeys = keys; }
  void SetFirePad(const FirePad& pad) { _firePad = pad; }

  // On-screen controls report here. Presses are counted, so two controls with one name work.
  void SetTouchAxis(std::string_view name, float value);
  void PressTouchButton(std::string_view name);
  void ReleaseTouchButton(std::string_view name);

  // Called by the input system after each latch and at the end of each frame.
  void AfterLatch(float unscaledDeltaTime);
  void EndFrame();

  void OnEnable() override;
  void OnDisable() override;

  bool _keyboard = true;
  bool _gamepad = true;
  float _deadZone = 0.2f;     // gamepad stick magnitude read as 0
  float _sensitivity = 3.f;   // keyboard axis rise, units per second
  float _gravity = 3.f;       // keyboard axis return to 0, units per second
  ENG_FIELDS(_keyboard, _gamepad, _deadZone, _sensitivity, _gravity)

 private:
  float KeyboardAxis(std::string_view name) const;
  float GamepadAxis(std::string_view name) const;
  bool KeyboardButton(std::string_view name) const;
  bool GamepadButton(std::string_view name) const;
  float Combined(std::string_view name, bool smoothed) const;
  void Snapshot(std::map<std::string, bool, std::less<>>& out) const;

  FireKeys _fireKeys = kDefaultFireKeys;
  FirePad _firePad = kDefaultFirePad;
  std::map<std::string, float, std::less<>> _touchAxes;
  std::map<std::string, int, std::less<>> _touchButtons;
  std::map<std::string, bool, std::less<>> _heldBefore;   // last frame's buttons
  std::map<std::string, bool, std::less<>> _pendingBefore; // this frame's, from its end until the next latch
  bool _pendingReady = false;
  float _smoothH = 0, _smoothV = 0;
};

}  // namespace eng
