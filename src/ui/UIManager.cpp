/*
 * Drives the play scene's HUD and its pause flow. Events of the player data and the hero push
 * experience, level, skill points and health into bars and texts; some handlers also set alphas
 * and timers, from which Update fades the floating text and the level-up sign. Pausing changes the
 * game's state first and then moves the panels to match it. Subscriptions are remembered in
 * members, so that they are neither doubled nor left behind when the scene ends. Unset references
 * are skipped, which leaves the rest of the HUD working.
 */
#include "ui/UIManager.h"

#include "control/PlayerController.h"
#include "core/GameManager.h"
#include "engine/assets/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/storage/KeyValueStore.h"
#include "fight/Character.h"
#include "fight/Health.h"
#include "progression/LevelProgress.h"
#include "progression/PlayerStats.h"
#include "ui/DynamicBarBase.h"
#include "ui/FloatingHealthbar.h"
#include "ui/MessagesManager.h"
#include "ui/UIPanel.h"
#include "ui/UIPanelsManager.h"
#include "progression/SaveManager.h"

#include <algorithm>
#include <cmath>

namespace Bravik::UI {

namespace {

void SetAlpha(eng::Graphic* graphic, float alpha) {
  if (graphic) graphic->SetAlpha(alpha);
}

void SetText(eng::Text* text, const std::string& value) {
  if (text) text->SetText(value);
}

}  // namespace

bool UIManager::BackPressed() { return eng::Input::BackPressed(); }

void UIManager::Awake() {
  _instance = this;
  _hudPanel = GetComponent<UIPanel>();
  _flashToken = PlayerController::OnDamageFlash.Subscribe([this](float) { FlashDamage(); });
  PlayerController::OnBackKey.Subscribe(this, &UIManager::PressBack);
}

void UIManager::Start() {
  // The player data is remembered so that OnDestroy can tell whether it is still the one
  // subscribed to.
  if ((_subscribed = GameManager::PlayerData())) {
    _subscribed->OnExperience.Subscribe(this, &UIManager::RefreshExperience);
    _subscribed->OnLevelUp.Subscribe(this, &UIManager::LevelUp);
    _subscribed->OnSkillPointsChange.Subscribe(this, &UIManager::SkillPoints);
  }
  SkillPoints();
  // Equal amounts mean no gain: this fills the bar and level texts without starting the counter.
  RefreshExperience(0, 0);
  if (_floatingExperienceCanvas) _floatingExperienceCanvas->SetAlpha(0);
  SetAlpha(_flashDamage.Get(), 0);
  if (_levelUpIndicator) {
    _levelUpIndicator->SetAlpha(0);
    _levelUpIndicator->Owner().SetActive(false);
  }
  auto& store = eng::KeyValueStore::Instance();
  // The name panel opens on the first run only. The flag is stored as soon as the panel is opened,
  // not when a name has been entered.
  if (store.GetInt("NameDone", 0) == 0) {
    if (MainPanel) MainPanel->SetActive(true);
    if (NamePanel) NamePanel->SetActive(true);
    store.SetInt("NameDone", 1);
  }
  // Subscribing now catches events during this first frame; the bars get their maxima at its end.
  SubscribeHealth();
  StartRoutine(SetupHealthAtEndOfFrame());
}

eng::Routine UIManager::SetupHealthAtEndOfFrame() {
  co_await eng::WaitForEndOfFrame{};
  SetupHealth();
}

// May be called repeatedly: the flag guards the revive handler, and a hero already held in _player
// is left alone. A different hero replaces the old one, whose handlers are removed first.
void UIManager::SubscribeHealth() {
  GameManager* game = GameManager::Instance();
  if (!game) return;
  if (!_reviveSubscribed) {
    game->OnRevive.Subscribe(this, &UIManager::RefreshHealth);
    _reviveSubscribed = true;
  }
  FightSystem::Character* player = game->Player();
  if (!player || player == _player.Get()) return;
  UnsubscribeHealth();
  _player = player;
  player->OnDamage.Subscribe(this, &UIManager::OnPlayerDamage);
  if (_keysIndicator) _keysIndicator->Setup(player);
  FightSystem::Health& health = player->GetHealth();
  health.OnHeal.Subscribe(this, &UIManager::OnHealthChange);
  health.OnShieldRecover.Subscribe(this, &UIManager::OnHealthChange);
  health.OnSetStats.Subscribe(this, &UIManager::OnStatsSet);
}

// If the hero is already gone there is nothing to unsubscribe from, and only the reference is
// cleared.
void UIManager::UnsubscribeHealth() {
  if (FightSystem::Character* player = _player.Get()) {
    player->OnDamage.Unsubscribe(this, &UIManager::OnPlayerDamage);
    FightSystem::Health& health = player->GetHealth();
    health.OnHeal.Unsubscribe(this, &UIManager::OnHealthChange);
    health.OnShieldRecover.Unsubscribe(this, &UIManager::OnHealthChange);
    health.OnSetStats.Unsubscribe(this, &UIManager::OnStatsSet);
    if (_keysIndicator) _keysIndicator->Setup(nullptr);
  }
  _player = nullptr;
}

void UIManager::SetupHealth() {
  // The hero may register after this manager started (it is found when the scene is built).
  SubscribeHealth();
  FightSystem::Character* player = _player.Get();
  if (!player) return;
  const FightSystem::Health& health = player->GetHealth();
  // Maxima are set before RefreshHealth puts in the current values. A change of stats that moves
  // the maxima needs this method, since RefreshHealth leaves them as they are.
  if (_healthBar) _healthBar->SetMaxValue(health.MaxHealth());
  if (_shieldBar) _shieldBar->SetMaxValue(health.MaxShield());
  RefreshHealth();
}

void UIManager::RefreshHealth() {
  FightSystem::Character* player = _player.Get();
  if (!player) return;
  const FightSystem::Health& health = player->GetHealth();
  if (_healthBar) _healthBar->SetValue(health.CurrentHealth());
  if (_shieldBar) _shieldBar->SetValue(health.Shield());
}

// Makes a new bar under the world canvas on each call. Returns null without a game, UI settings, a
// bar template or a canvas, so callers must check.
FloatingHealthbar* UIManager::GetHealthbar() {
  GameManager* game = GameManager::Instance();
  const GameSetup::UISettings* ui = game ? game->UISettings() : nullptr;
  const eng::Template* bar = ui ? ui->_healthbarPrefab.Get() : nullptr;
  if (!bar || !_worldCanvas) return nullptr;
  eng::SceneObject& copy = eng::Instantiate(*bar, &_worldCanvas->GetTransform());
  copy.GetTransform().SetLocalPosition({0, 0, 0});
  return copy.GetComponent<FloatingHealthbar>();
}

void UIManager::WorldToUI(eng::RectTransform& rect, const eng::Vec3& point, bool) {
  eng::Camera* camera = nullptr;
  if (GameManager* game = GameManager::Instance()) camera = game->RenderCamera();
  if (!camera) camera = eng::Camera::Main();
  if (!camera) return;
  // Depth is dropped so that the rect lies at z 0. Without a camera the method has already
  // returned and the rect keeps its place.
  const eng::Vec3 screen = camera->WorldToScreenPoint(point);
  rect.GetTransform().SetPosition({screen.x, screen.y, 0});
}

void UIManager::OnDestroy() {
  PlayerController::OnDamageFlash.Unsubscribe(_flashToken);
  PlayerController::OnBackKey.Unsubscribe(this, &UIManager::PressBack);
  // The player data outlives the scene; a replaced one no longer holds our handlers.
  if (_subscribed && _subscribed == GameManager::PlayerData()) {
    _subscribed->OnExperience.Unsubscribe(this, &UIManager::RefreshExperience);
    _subscribed->OnLevelUp.Unsubscribe(this, &UIManager::LevelUp);
    _subscribed->OnSkillPointsChange.Unsubscribe(this, &UIManager::SkillPoints);
  }
  _subscribed = nullptr;
  UnsubscribeHealth();
  if (_reviveSubscribed)
    if (GameManager* game = GameManager::Instance()) game->OnRevive.Unsubscribe(this, &UIManager::RefreshHealth);
  _reviveSubscribed = false;
  // Another manager may have taken over the instance by now, and its pointer must stay.
  if (_instance == this) _instance = nullptr;
}

// --- back key and pause

void UIManager::PressBack() {
  // Both the controller's event and Update call this, so one press can arrive twice in a frame.
  // Without the frame check the second call could close the menu that the first had just opened.
  if (!BackPressed() || _backHandledFrame == eng::Time::FrameCount()) return;
  _backHandledFrame = eng::Time::FrameCount();
  GameManager* game = GameManager::Instance();
  auto* panels = UIPanelsManager::Instance();
  // A running game is paused, the menu on top means resume, and any other panel on top goes back
  // one step with the game still paused.
  if (!game || !game->GamePaused()) {
    Pause(true);
  } else if (panels && _menuPanel && panels->LastPanel() == _menuPanel.Get()) {
    Pause(false);
  } else if (panels) {
    panels->Back();
  }
}

void UIManager::Pause(bool pause) {
  GameManager* game = GameManager::Instance();
  if (game) game->Pause(pause);
  // The panels follow the state the game reports after the call, not the one asked for.
  const bool paused = game ? game->GamePaused() : pause;
  if (paused) {
    if (_menuPanel) _menuPanel->TryOpen();
    return;
  }
  // The panel on top is left before the HUD is opened again.
  if (auto* panels = UIPanelsManager::Instance()) panels->Back();
  if (_hudPanel) _hudPanel->TryOpen();
}

void UIManager::Pause() {
  GameManager* game = GameManager::Instance();
  // Toggles the pause; without a game it counts as running, so this asks for a pause. The event
  // below is raised on resuming as well as on pausing.
  Pause(!(game && game->GamePaused()));
  OnShowInterstitial.Invoke();
}

void UIManager::PauseNoUI(bool pause) {
  if (GameManager* game = GameManager::Instance()) game->Pause(pause);
}

void UIManager::TryGoHome() {
  auto* messages = MessagesManager::Instance();
  GameManager* game = GameManager::Instance();
  if (!messages || !game || !game->UISettings()) return;
  // Leaving is done only from the popup's callback, so nothing changes until the player confirms.
  messages->DisplayPopup(game->UISettings()->_goHomeMessageConfirmation, [this] { ConfirmHome(); }, nullptr);
}

void UIManager::ConfirmHome() {
  OnShowInterstitial.Invoke();
  if (GameManager* game = GameManager::Instance()) game->GoHome();
}

void UIManager::ShowNotEnoughGoldNotification() {
  auto* messages = MessagesManager::Instance();
  GameManager* game = GameManager::Instance();
  if (messages && game && game->UISettings()) messages->DisplayNotification(game->UISettings()->_notEnoughGoldMessage);
}

// --- HUD

void UIManager::NotificationText(const std::string& message) {
  if (message.empty()) return;
  SetText(_floatingExperienceText.Get(), message);
  // Messages share the text with the experience counter. Stopping the counter keeps
  // UpdateFloatingText from writing a number over the message, and the next gain counts from 0
  // again.
  _updatingExperience = false;
  if (GameManager* game = GameManager::Instance(); game && game->UISettings())
    _currentFloatingExperienceDelay = game->UISettings()->_floatingExperienceFadeDelay;
  if (_floatingExperienceCanvas) _floatingExperienceCanvas->SetAlpha(1);
  if (_floatingExperienceSubText) _floatingExperienceSubText->SetActive(false);
}

void UIManager::LevelUp(int32_t) {
  if (!_levelUpIndicator) return;
  GameManager* game = GameManager::Instance();
  // The sign is deactivated once it has faded out, so it has to be activated as well as made
  // opaque.
  _levelUpIndicator->Owner().SetActive(true);
  _levelUpIndicator->SetAlpha(1);
  if (game && game->Setup()) {
    _levelupTimer = game->Setup()->_levelUpFreezeTime;
    game->FreezeGame(_levelupTimer);
  }
  // The fade waits for this delay, which is set apart from the length of the freeze.
  if (game && game->UISettings()) _currentLevelUpDelay = game->UISettings()->_floatingLevelUpFadeDelay;
  _levelUpSound.Play();
}

// Exactly one of the two indicators is on when both are set; missing player data counts as having
// no points.
void UIManager::SkillPoints() {
  const PlayerStats* player = GameManager::PlayerData();
  const bool any = player && player->SkillPoints() > 0;
  if (_skillPointsIndicator) _skillPointsIndicator->SetActive(any);
  if (_noSkillPointsIndicator) _noSkillPointsIndicator->SetActive(!any);
}

void UIManager::RefreshExperience(int32_t newExperience, int32_t previousExperience) {
  const int32_t gained = newExperience - previousExperience;
  // Gains that arrive while the counter is showing are added up: 10 and then 5 makes it run on to
  // 15. Once it has faded out, the next gain starts a new count from 0.
  if (_updatingExperience) {
    _targetExperience += gained;
  } else {
    _targetExperience = gained;
    _currentExperience = 0;
    if (_floatingExperienceSubText) _floatingExperienceSubText->SetActive(true);
  }
  if (newExperience != previousExperience) {
    _updatingExperience = true;
    if (GameManager* game = GameManager::Instance(); game && game->UISettings())
      _currentFloatingExperienceDelay = game->UISettings()->_floatingExperienceFadeDelay;
    if (_floatingExperienceCanvas) _floatingExperienceCanvas->SetAlpha(1);
  }
  const PlayerStats* player = GameManager::PlayerData();
  // The bar shows the player's own total, not the event's amounts, so the call from Start with
  // zeros is also right.
  ShowExperienceBar(player ? player->Experience() : 0);
}

void UIManager::ShowExperienceBar(int32_t experience) {
  const PlayerStats* player = GameManager::PlayerData();
  const LevelProgress* curve = player && player->Catalogue() ? player->Catalogue()->PlayerLevelProgress() : nullptr;
  if (!curve) return;
  const int32_t level = curve->GetLevelByExperience(experience, LevelProgress::levelRound::Floor, true);
  const int32_t from = curve->GetExperienceByLevel(level);
  const int32_t to = curve->GetExperienceByLevel(level + 1);
  // Levels count from 0 in the curve and from 1 on the screen. If level 2 starts at 100 and the
  // next at 300, then 150 experience shows level 3 and a fill of 50/200, or 0.25.
  SetText(_level.Get(), _levelPreText + std::to_string(level + 1));
  // At the level cap there is no next level: the bar stays full.
  if (_experienceBar) _experienceBar->SetFillAmount(to > from ? float(experience - from) / float(to - from) : 1.f);
  SetText(_previousExperienceText.Get(), std::to_string(from));
  SetText(_nextExperienceText.Get(), std::to_string(to));
  SetText(_currentExperienceText.Get(), std::to_string(experience));
}

void UIManager::Update() {
  PressBack();
  const float dt = eng::Time::DeltaTime();
  UpdateFlash(dt);
  UpdateFloatingText(dt);
  UpdateLevelUpIndicator(dt);
}

void UIManager::UpdateFlash(float dt) {
  if (_currentFlashDamageTime <= 0) return;
  const GameManager* game = GameManager::Instance();
  const auto* ui = game ? game->UISettings() : nullptr;
  const float speed = ui ? ui->_flashDamageFadeSpeed : 1.f;
  SaveManager* save = SaveManager::Instance();
  const float opacity = (ui ? ui->_flashDamageOpacity : 0.5f) * (save ? save->PlayerSettingsPreferences().FlashScale() : 1);
  // The remaining time doubles as the fade factor: from 1 at speed 2 it takes half a second.
  // Clamping at 0 makes the last write fully transparent, after which the early return skips the
  // work.
  _currentFlashDamageTime = std::max(0.f, _currentFlashDamageTime - dt * speed);
  SetAlpha(_flashDamage.Get(), opacity * _currentFlashDamageTime);
}

void UIManager::UpdateFloatingText(float dt) {
  const GameManager* game = GameManager::Instance();
  const auto* ui = game ? game->UISettings() : nullptr;
  if (!ui) return;
  if (_updatingExperience) {
    // The count climbs by the text speed per second and stops at the target: at 30 per second, a
    // gain of 15 takes half a second. The fraction is kept in the float and cut off only for
    // display.
    _currentExperience = std::min(float(_targetExperience), _currentExperience + ui->_floatingExperienceTextSpeed * dt);
    SetText(_floatingExperienceText.Get(), std::to_string(static_cast<int32_t>(_currentExperience)));
  }
  // Each gain or message sets this delay anew, so the text starts to fade only after a quiet
  // spell.
  _currentFloatingExperienceDelay -= dt;
  if (_currentFloatingExperienceDelay > 0 || !_floatingExperienceCanvas || _floatingExperienceCanvas->Alpha() <= 0)
    return;
  _floatingExperienceCanvas->SetAlpha(_floatingExperienceCanvas->Alpha() - ui->_floatingExperineceFadeSpeed * dt);
  // Fully faded, the running sum is closed; otherwise the next gain would be added to one the
  // player no longer sees.
  if (_floatingExperienceCanvas->Alpha() <= 0) _updatingExperience = false;
}

void UIManager::UpdateLevelUpIndicator(float dt) {
  if (!_levelUpIndicator || !_levelUpIndicator->Owner().ActiveSelf()) return;
  const GameManager* game = GameManager::Instance();
  const auto* ui = game ? game->UISettings() : nullptr;
  // Full opacity is held until the delay has run out, and the fade starts on the frame after.
  if (_currentLevelUpDelay > 0) {
    _currentLevelUpDelay -= dt;
    return;
  }
  _levelUpIndicator->SetAlpha(_levelUpIndicator->Alpha() - (ui ? ui->_floatingLevelUpFadeSpeed : 1.f) * dt);
  // Deactivating the object also ends the fade, through the check at the top.
  if (_levelUpIndicator->Alpha() <= 0) _levelUpIndicator->Owner().SetActive(false);
}

}  // namespace Bravik::UI
