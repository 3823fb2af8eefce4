#include "ui/SettingsUI.h"

#include "engine/core/Log.h"
#include "engine/platform/AchievementsService.h"
#include "engine/platform/Browser.h"
#include "progression/SaveManager.h"
#include "ui/UIPanel.h"

#include <iterator>
#include <string>

namespace Bravik::UI {

namespace {

SaveManager::Settings* StoredSettings() {
  SaveManager* save = SaveManager::Instance();
  return save ? &save->PlayerSettingsPreferences() : nullptr;
}

// Stored in the settings record; written with the next dated save, which is not forced.
void RequestSave() {
  if (SaveManager* save = SaveManager::Instance()) save->SaveInteral(false, true);
}

}  // namespace

void SettingsUI::Awake() {
  _panel = GetComponent<UIPanel>();
  ApplySettings();
}

void SettingsUI::OnDestroy() { Listen(false); }

void SettingsUI::ApplySettings() {
  Listen(false);
  if (SaveManager::Settings* settings = StoredSettings()) {
    if (_sfxVolumeSlider) _sfxVolumeSlider->SetValueWithoutNotify(settings->Sfx().Value);
    if (_musicVolumeSlider) _musicVolumeSlider->SetValueWithoutNotify(settings->Music().Value);
    if (_shadowsToggle) _shadowsToggle->SetIsOnWithoutNotify(settings->Shadows().Value);
    if (_screenShakeToggle) _screenShakeToggle->SetIsOnWithoutNotify(settings->ScreenShake().Value);
    if (_reducedFlashingToggle) _reducedFlashingToggle->SetIsOnWithoutNotify(settings->ReducedFlashing().Value);
  }
  ShowChoices();
  Listen(true);
}

void SettingsUI::ShowChoices() {
  SaveManager::Settings* settings = StoredSettings();
  if (!settings) return;
  static constexpr const char* kShakeNames[] = {"SHAKE: OFF", "SHAKE: LOW", "SHAKE: FULL"};
  if (_screenShakeLevelText)
    _screenShakeLevelText->SetText(settings->ShakeScale() <= 0 ? kShakeNames[0]
                                   : settings->ShakeScale() < 1 ? kShakeNames[1]
                                                                : kShakeNames[2]);
  if (_frameCapText) _frameCapText->SetText("FRAME CAP: " + std::to_string(settings->FrameCapOrDefault()));
}

void SettingsUI::Listen(bool listen) {
  if (listen == _listening) return;
  _listening = listen;
  if (listen) {
    if (_sfxVolumeSlider) _sfxVolumeSlider->OnValueChanged.Subscribe(this, &SettingsUI::SetSFXVolume);
    if (_musicVolumeSlider) _musicVolumeSlider->OnValueChanged.Subscribe(this, &SettingsUI::SetMusicVolume);
    if (_shadowsToggle) _shadowsToggle->OnValueChanged.Subscribe(this, &SettingsUI::SetShadows);
    if (_screenShakeToggle) _screenShakeToggle->OnValueChanged.Subscribe(this, &SettingsUI::SetScreenShake);
    if (_reducedFlashingToggle) _reducedFlashingToggle->OnValueChanged.Subscribe(this, &SettingsUI::SetReducedFlashing);
    if (_screenShakeLevelButton) _screenShakeLevelButton->OnClick.Subscribe(this, &SettingsUI::NextScreenShakeLevel);
    if (_frameCapButton) _frameCapButton->OnClick.Subscribe(this, &SettingsUI::NextFrameCap);
    return;
  }
  if (eng::Slider* s = _sfxVolumeSlider.Get()) s->OnValueChanged.Unsubscribe(this, &SettingsUI::SetSFXVolume);
  if (eng::Slider* s = _musicVolumeSlider.Get()) s->OnValueChanged.Unsubscribe(this, &SettingsUI::SetMusicVolume);
  if (eng::Toggle* t = _shadowsToggle.Get()) t->OnValueChanged.Unsubscribe(this, &SettingsUI::SetShadows);
  if (eng::Toggle* t = _screenShakeToggle.Get()) t->OnValueChanged.Unsubscribe(this, &SettingsUI::SetScreenShake);
  if (eng::Toggle* t = _reducedFlashingToggle.Get())
    t->OnValueChanged.Unsubscribe(this, &SettingsUI::SetReducedFlashing);
  if (eng::Button* b = _screenShakeLevelButton.Get()) b->OnClick.Unsubscribe(this, &SettingsUI::NextScreenShakeLevel);
  if (eng::Button* b = _frameCapButton.Get()) b->OnClick.Unsubscribe(this, &SettingsUI::NextFrameCap);
}

void SettingsUI::Open(bool open) {
  if (!_panel) return;
  if (open)
    _panel->TryOpen();
  else
    _panel->TryClose();
}

void SettingsUI::SetSFXVolume(float volume) {
  if (SaveManager::Settings* settings = StoredSettings()) settings->Sfx().Value = volume;
  RequestSave();
}

void SettingsUI::SetMusicVolume(float volume) {
  if (SaveManager::Settings* settings = StoredSettings()) settings->Music().Value = volume;
  RequestSave();
}

void SettingsUI::SetShadows(bool on) {
  if (SaveManager::Settings* settings = StoredSettings()) settings->Shadows().Value = on;
  RequestSave();
}

void SettingsUI::SetScreenShake(bool on) {
  if (SaveManager::Settings* settings = StoredSettings()) {
    settings->ScreenShake().Value = on;
    if (on && settings->ScreenShakeLevel().Value <= 0) settings->ScreenShakeLevel().Value = 2;  // on means shaking
  }
  ShowChoices();
  RequestSave();
}

// Full, low, off, full: turning it back on from off also sets the on/off switch, so the two agree.
void SettingsUI::NextScreenShakeLevel() {
  SaveManager::Settings* settings = StoredSettings();
  if (!settings) return;
  const int32_t level = settings->ShakeScale() <= 0 ? 2 : settings->ShakeScale() < 1 ? 0 : 1;
  settings->ScreenShakeLevel().Value = level;
  settings->ScreenShake().Value = level > 0;
  if (_screenShakeToggle) _screenShakeToggle->SetIsOnWithoutNotify(level > 0);
  ShowChoices();
  RequestSave();
}

void SettingsUI::NextFrameCap() {
  SaveManager::Settings* settings = StoredSettings();
  if (!settings) return;
  const auto& caps = SaveManager::Settings::kFrameCaps;
  const int32_t current = settings->FrameCapOrDefault();
  size_t next = 0;
  for (size_t i = 0; i < std::size(caps); ++i)
    if (caps[i] == current) next = (i + 1) % std::size(caps);
  settings->FrameCap().Value = caps[next];
  ShowChoices();
  RequestSave();
}

void SettingsUI::SetReducedFlashing(bool on) {
  if (SaveManager::Settings* settings = StoredSettings()) settings->ReducedFlashing().Value = on;
  RequestSave();
}

void SettingsUI::ShowCredits() {
  if (_creditsPanel) _creditsPanel->TryOpen();
}

void SettingsUI::ShowAchievements() { eng::AchievementsService::Instance().ShowAchievementsScreen(); }

void SettingsUI::ShowPrivacyPolicy() {
  if (_privacyPolicyLink.empty()) return;
  if (!eng::Browser::Open(_privacyPolicyLink))
    eng::Log::Warning("The privacy policy could not be opened; it is at ", _privacyPolicyLink);
}

}  // namespace Bravik::UI
