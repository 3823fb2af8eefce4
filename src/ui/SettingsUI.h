// The settings screen: sound and music volume sliders, shadow, screen-shake and reduced-flashing
// toggles, and buttons that step through the screen-shake levels (full, low, off) and the frame
// caps (30, 60, 120), each showing its choice. The widgets show the stored settings and store every
// change (a dated save request, not forced; the save manager's save attempt tells the audio
// manager and the game to apply them), plus the credits, achievements and privacy-policy buttons.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

#include <string>

namespace Bravik::UI {

class UIPanel;

class SettingsUI final : public eng::Component {
 public:
  eng::ObjectRef<eng::Slider> _sfxVolumeSlider;
  eng::ObjectRef<eng::Slider> _musicVolumeSlider;
  eng::ObjectRef<eng::Toggle> _shadowsToggle;
  eng::ObjectRef<eng::Toggle> _screenShakeToggle;
  std::string _privacyPolicyLink;
  eng::ObjectRef<UIPanel> _creditsPanel;
  eng::ObjectRef<eng::Button> _screenShakeLevelButton;  // each press: full, low, off, full...
  eng::ObjectRef<eng::Text> _screenShakeLevelText;
  eng::ObjectRef<eng::Button> _frameCapButton;  // each press: the next cap, 30, 60, 120, 30...
  eng::ObjectRef<eng::Text> _frameCapText;
  eng::ObjectRef<eng::Toggle> _reducedFlashingToggle;
  ENG_FIELDS(_sfxVolumeSlider, _musicVolumeSlider, _shadowsToggle, _screenShakeToggle, _privacyPolicyLink,
             _creditsPanel, _screenShakeLevelButton, _screenShakeLevelText, _frameCapButton, _frameCapText,
             _reducedFlashingToggle)

  // Each present widget takes its stored value and gets its setter as change listener.
  void ApplySettings();
  void Open(bool open);
  void SetSFXVolume(float volume);
  void SetMusicVolume(float volume);
  void SetShadows(bool on);
  void SetScreenShake(bool on);
  void NextScreenShakeLevel();
  void NextFrameCap();
  void SetReducedFlashing(bool on);
  void ShowCredits();
  void ShowAchievements();
  void ShowPrivacyPolicy();

  UIPanel* Panel() const { return _panel.Get(); }

  void Awake() override;
  void OnDestroy() override;

 private:
  void Listen(bool listen);
  void ShowChoices();
  eng::Ref<UIPanel> _panel;
  bool _listening = false;
};

}  // namespace Bravik::UI
