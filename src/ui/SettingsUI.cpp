/*
 * Keeps four widgets and the stored settings in step, in both directions. ApplySettings copies the
 * stored values into the widgets with its own listeners detached; afterwards a user's change
 * reaches the matching setter, which writes the record and then requests a save. A widget may be
 * unset, and without a save manager the widgets keep their values and the setters do nothing.
 * Listen and its flag keep each handler attached at most once.
 */
#include "ui/SettingsUI.h"

#include "engine/core/Log.h"
#include "engine/platform/AchievementsService.h"
#include "engine/platform/Browser.h"
#include "progression/SaveManager.h"
#include "ui/UIPanel.h"

namespace Bravik::UI {

namespace {

// Null without a save manager; otherwise it points into the manager's own record, so writing
// through it changes the stored settings.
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
    // Set without notifying, so showing a stored value does not count as a change by the user and
    // ask for a save.
    if (_sfxVolumeSlider) _sfxVolumeSlider->SetValueWithoutNotify(settings->Sfx().Value);
    if (_musicVolumeSlider) _musicVolumeSlider->SetValueWithoutNotify(settings->Music().Value);
    if (_shadowsToggle) _shadowsToggle->SetIsOnWithoutNotify(settings->Shadows().Value);
    if (_screenShakeToggle) _screenShakeToggle->SetIsOnWithoutNotify(settings->ScreenShake().Value);
  }
  Listen(true);
}

void SettingsUI::Listen(bool listen) {
  // A call with the current state changes nothing, so ApplySettings can run again without doubling
  // the handlers, and OnDestroy can detach whether or not they are attached.
  if (listen == _listening) return;
  _listening = listen;
  if (listen) {
    if (_sfxVolumeSlider) _sfxVolumeSlider->OnValueChanged.Subscribe(this, &SettingsUI::SetSFXVolume);
    if (_musicVolumeSlider) _musicVolumeSlider->OnValueChanged.Subscribe(this, &SettingsUI::SetMusicVolume);
    if (_shadowsToggle) _shadowsToggle->OnValueChanged.Subscribe(this, &SettingsUI::SetShadows);
    if (_screenShakeToggle) _screenShakeToggle->OnValueChanged.Subscribe(this, &SettingsUI::SetScreenShake);
    return;
  }
  if (eng::Slider* s = _sfxVolumeSlider.Get()) s->OnValueChanged.Unsubscribe(this, &SettingsUI::SetSFXVolume);
  if (eng::Slider* s = _musicVolumeSlider.Get()) s->OnValueChanged.Unsubscribe(this, &SettingsUI::SetMusicVolume);
  if (eng::Toggle* t = _shadowsToggle.Get()) t->OnValueChanged.Unsubscribe(this, &SettingsUI::SetShadows);
  if (eng::Toggle* t = _screenShakeToggle.Get()) t->OnValueChanged.Unsubscribe(this, &SettingsUI::SetScreenShake);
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
  // The value is written first, so that the save request finds it in the record.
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
  if (SaveManager::Settings* settings = StoredSettings()) settings->ScreenShake().Value = on;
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
