// The controls screen, opened from the settings screen: buttons that step through the stick mode
// (floating, fixed, stationary), the stick's dead zone, the hand (right, left: mirrors the
// controls), the action buttons' size and opacity and the interface scale, each showing its
// choice; and per action a key and a gamepad button: pressing one waits for the next key (or
// gamepad button) and binds it there, Escape leaving the binding as it was. Every change is
// stored with the other settings and asked to be saved; the save request applies it at once.
// The window keeps its authored size and shrinks to fit screens shorter or narrower than it.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <utility>
#include <vector>

namespace Bravik::UI {

class ControlsUI final : public eng::Component {
 public:
  eng::ObjectRef<eng::Button> _stickModeButton;
  eng::ObjectRef<eng::Text> _stickModeText;
  eng::ObjectRef<eng::Button> _deadZoneButton;
  eng::ObjectRef<eng::Text> _deadZoneText;
  eng::ObjectRef<eng::Button> _handButton;
  eng::ObjectRef<eng::Text> _handText;
  eng::ObjectRef<eng::Button> _buttonSizeButton;
  eng::ObjectRef<eng::Text> _buttonSizeText;
  eng::ObjectRef<eng::Button> _opacityButton;
  eng::ObjectRef<eng::Text> _opacityText;
  eng::ObjectRef<eng::Button> _uiScaleButton;
  eng::ObjectRef<eng::Text> _uiScaleText;
  std::vector<eng::ObjectRef<eng::Button>> _keyButtons;  // Fire1..Fire6, and their labels
  std::vector<eng::ObjectRef<eng::Text>> _keyTexts;
  std::vector<eng::ObjectRef<eng::Button>> _padButtons;
  std::vector<eng::ObjectRef<eng::Text>> _padTexts;
  eng::ObjectRef<eng::RectTransform> _window;
  ENG_FIELDS(_window, _stickModeButton, _stickModeText, _deadZoneButton, _deadZoneText, _handButton, _handText,
             _buttonSizeButton, _buttonSizeText, _opacityButton, _opacityText, _uiScaleButton, _uiScaleText,
             _keyButtons, _keyTexts, _padButtons, _padTexts)

  static constexpr int32_t kDeadZones[] = {5, 10, 15, 20, 30};
  static constexpr int32_t kButtonSizes[] = {80, 100, 120, 140};
  static constexpr int32_t kOpacities[] = {40, 60, 80, 100};

  void NextStickMode();
  void NextDeadZone();
  void NextHand();
  void NextButtonSize();
  void NextOpacity();
  void NextUiScale();
  // Waits for the key (or gamepad button) to bind to Fire<index+1>.
  void CaptureKey(int index);
  void CapturePad(int index);
  // -1 when not waiting.
  int CapturingKey() const { return _captureKey; }
  int CapturingPad() const { return _capturePad; }

  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;
  void LateUpdate() override;

 private:
  void Listen(bool listen);
  void ShowChoices();
  void Changed();
  void StopCapture();
  std::vector<std::pair<eng::Ref<eng::Button>, eng::Event<>::Token>> _listeners;
  int _captureKey = -1;
  int _capturePad = -1;
};

}  // namespace Bravik::UI
