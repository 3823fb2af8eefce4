// The settings screen: sound and music volume sliders, shadow, screen-shake and reduced-flashing
// toggles, a button that steps through the screen-shake levels (full, low, off) showing its choice,
// and a choice list of the frame caps (30, 60, 120) in which a cap faster than the screen refreshes
// cannot be picked (it could never be reached). The widgets show the stored settings and store every
// change (a dated save request, not forced; the save manager's save attempt tells the audio
// manager and the game to apply them), plus the credits, achievements and privacy-policy buttons.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "ui/GameLinks.h"

#include <string>

namespace Bravik::UI {

class UIPanel;

class SettingsUI final : public eng::Component {
 public:
  eng::ObjectRef<eng::Slider> _sfxVolumeSlider;
  eng::ObjectRef<eng::Slider> _musicVolumeSlider;
  eng::ObjectRef<eng::Toggle> _shadowsToggle;
  eng::ObjectRef<eng::Toggle> _screenShakeToggle;
  std::string _privacyPolicyLink;  // when not authored: the configured page of _links
  eng::AssetRef<GameLinks> _links;
  eng::ObjectRef<UIPanel> _creditsPanel;
  eng::ObjectRef<eng::Button> _screenShakeLevelButton;  // each press: full, low, off, full...
  eng::ObjectRef<eng::Text> _screenShakeLevelText;
  // Options in the order of SaveManager::Settings::kFrameCaps; a DropDownController on the same
  // object keeps the caps above the screen's refresh rate from being picked.
  eng::ObjectRef<eng::Dropdown> _frameCapDropdown;
  eng::ObjectRef<eng::Toggle> _reducedFlashingToggle;
  ENG_FIELDS(_sfxVolumeSlider, _musicVolumeSlider, _shadowsToggle, _screenShakeToggle, _privacyPolicyLink, _links,
             _creditsPanel, _screenShakeLevelButton, _screenShakeLevelText, _frameCapDropdown,
             _reducedFlashingToggle)

  // Each present widget takes its stored value and gets its setter as change listener.
  void ApplySettings();
  void Open(bool open);
  void SetSFXVolume(float volume);
  void SetMusicVolume(float volume);
  void SetShadows(bool on);
  void SetScreenShake(bool on);
  void NextScreenShakeLevel();
  // The cap at that place of SaveManager::Settings::kFrameCaps.
  void SetFrameCap(int32_t choice);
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
  void OfferFrameCaps();
  eng::Ref<UIPanel> _panel;
  bool _listening = false;
};

}  // namespace Bravik::UI
