/*
 * Ties the settings widgets to the save manager's settings record in both directions.
 * ApplySettings copies the record into the widgets with the listeners detached, then attaches
 * them; from then on a widget's change runs its setter, which writes the record and requests a
 * save. The shake text and the frame-cap choice are derived from the record by ShowChoices, so
 * code that changes the shake settings calls it afterwards. Without a save manager there is no
 * record, and the setters store nothing.
 */
#include "ui/SettingsUI.h"

#include "engine/core/Log.h"
#include "engine/platform/AchievementsService.h"
#include "engine/platform/Browser.h"
#include "engine/platform/Display.h"
#include "progression/SaveManager.h"
#include "ui/DropDownController.h"
#include "ui/UIPanel.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace Bravik::UI {

namespace {

// Null without a save manager, so callers check it. The pointer leads into the manager's own
// record: writing through it changes the live settings before any save.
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
  if (_privacyPolicyLink.empty() && _links) _privacyPolicyLink = _links->privacyPolicy;
  ApplySettings();
}

void SettingsUI::OnDestroy() { Listen(false); }

// Can be called again to reload the widgets. The values are set without notifying, so that loading
// them is not taken for a player's change and does not request a save. With no record the widgets
// keep the values they have, but still get their listeners.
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
  OfferFrameCaps();
  Listen(true);
}

void SettingsUI::ShowChoices() {
  SaveManager::Settings* settings = StoredSettings();
  if (!settings) return;
  static constexpr const char* kShakeNames[] = {"SHAKE: OFF", "SHAKE: LOW", "SHAKE: FULL"};
  // The name follows the effective scale and not the stored level: 0 reads OFF, 0.5 reads LOW and
  // 1 reads FULL.
  if (_screenShakeLevelText)
    _screenShakeLevelText->SetText(settings->ShakeScale() <= 0 ? kShakeNames[0]
                                   : settings->ShakeScale() < 1 ? kShakeNames[1]
                                                                : kShakeNames[2]);
  if (_frameCapDropdown) {
    const auto& caps = SaveManager::Settings::kFrameCaps;
    // The option index is the cap's place in the array: with caps of 30, 60 and 120, a stored 60
    // selects option 1.
    const auto chosen = std::find(std::begin(caps), std::end(caps), settings->FrameCapOrDefault());
    _frameCapDropdown->SetValueWithoutNotify(static_cast<int32_t>(chosen - std::begin(caps)));
  }
}

// A screen of unknown rate (headless, or one that does not say) is offered every cap.
void SettingsUI::OfferFrameCaps() {
  if (!_frameCapDropdown) return;
  auto* controller = _frameCapDropdown->GetComponent<DropDownController>();
  if (!controller) return;
  // On a 60 Hz screen with caps of 30, 60 and 120, entries 1 and 2 stay enabled and entry 3 is
  // disabled. A rate of 0 or less counts as unknown.
  const int refresh = eng::Display::RefreshRate();
  const auto& caps = SaveManager::Settings::kFrameCaps;
  for (size_t i = 0; i < std::size(caps); ++i)
    controller->EnableOption(static_cast<int32_t>(i) + 1, refresh <= 0 || caps[i] <= refresh);  // entry 0: the template
}

// The _listening flag makes repeated calls harmless: a second Listen(true) would otherwise attach
// each handler twice and run every setter twice per change. A widget added to one half must be
// added to the other, or its handler outlives this component.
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
    if (_frameCapDropdown) _frameCapDropdown->OnValueChanged.Subscribe(this, &SettingsUI::SetFrameCap);
    return;
  }
  if (eng::Slider* s = _sfxVolumeSlider.Get()) s->OnValueChanged.Unsubscribe(this, &SettingsUI::SetSFXVolume);
  if (eng::Slider* s = _musicVolumeSlider.Get()) s->OnValueChanged.Unsubscribe(this, &SettingsUI::SetMusicVolume);
  if (eng::Toggle* t = _shadowsToggle.Get()) t->OnValueChanged.Unsubscribe(this, &SettingsUI::SetShadows);
  if (eng::Toggle* t = _screenShakeToggle.Get()) t->OnValueChanged.Unsubscribe(this, &SettingsUI::SetScreenShake);
  if (eng::Toggle* t = _reducedFlashingToggle.Get())
    t->OnValueChanged.Unsubscribe(this, &SettingsUI::SetReducedFlashing);
  if (eng::Button* b = _screenShakeLevelButton.Get()) b->OnClick.Unsubscribe(this, &SettingsUI::NextScreenShakeLevel);
  if (eng::Dropdown* d = _frameCapDropdown.Get()) d->OnValueChanged.Unsubscribe(this, &SettingsUI::SetFrameCap);
}

// Does nothing when this object had no UIPanel in Awake.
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

// Switching off leaves the level as it is, so a stored level of 1 is still there when the switch
// goes on again. Only a level of 0 is raised, to 2. The text is redrawn because the shake scale
// may have changed.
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
  // A scale of 0 moves to level 2, one between 0 and 1 moves to level 0, and 1 or more moves to
  // level 1.
  const int32_t level = settings->ShakeScale() <= 0 ? 2 : settings->ShakeScale() < 1 ? 0 : 1;
  settings->ScreenShakeLevel().Value = level;
  settings->ScreenShake().Value = level > 0;
  // Set without notifying: the toggle's listener is SetScreenShake, which would redraw and request
  // a save a second time.
  if (_screenShakeToggle) _screenShakeToggle->SetIsOnWithoutNotify(level > 0);
  ShowChoices();
  RequestSave();
}

// Takes an option index but stores the cap itself: with caps of 30, 60 and 120, choice 2 stores
// 120. An index outside the array is dropped, and no save is requested.
void SettingsUI::SetFrameCap(int32_t choice) {
  SaveManager::Settings* settings = StoredSettings();
  const auto& caps = SaveManager::Settings::kFrameCaps;
  if (!settings || choice < 0 || choice >= static_cast<int32_t>(std::size(caps))) return;
  settings->FrameCap().Value = caps[static_cast<size_t>(choice)];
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
  // With neither an authored nor a configured link, the button does nothing.
  if (_privacyPolicyLink.empty()) return;
  if (!eng::Browser::Open(_privacyPolicyLink))
    eng::Log::Warning("The privacy policy could not be opened; it is at ", _privacyPolicyLink);
}

}  // namespace Bravik::UI
