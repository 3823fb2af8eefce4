// The play scene's HUD coordinator: maps the back key and the pause button onto the panel stack
// and the game's pause, shows the hero's health and shield bars, the experience bar, the floating
// experience and notification text, the keys held,
// the level-up indicator (freezing the game for a moment) and the damage flash, and asks the
// message popup for the way home. Lives on the HUD panel's object; one per play scene.
#pragma once

#include "audio/records/AudioData.h"
#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "fight/Character.h"
#include "fight/HitFrameData.h"
#include "fight/records/CharacterStats.h"
#include "ui/DynamicBarBase.h"
#include "ui/InventoryItemUI.h"
#include "ui/UIPanel.h"

#include <cstdint>
#include <string>

class PlayerStats;

namespace Bravik::UI {

class FloatingHealthbar;

class UIManager final : public eng::Component {
 public:
  // Time for an interstitial advert (the pause button, leaving a run); the advertising manager of
  // the online layer listens (core/Seams.h).
  static inline eng::Event<> OnShowInterstitial;
  static UIManager* Instance() { return _instance; }

  eng::ObjectRef<eng::Canvas> _hudCanvas;
  eng::ObjectRef<eng::Canvas> _worldCanvas;
  eng::ObjectRef<eng::Image> _flashDamage;
  eng::ObjectRef<eng::Image> _experienceBar;  // fill image
  eng::ObjectRef<eng::Text> _level;
  std::string _levelPreText = "LV ";
  eng::ObjectRef<eng::Text> _previousExperienceText;
  eng::ObjectRef<eng::Text> _nextExperienceText;
  eng::ObjectRef<eng::Text> _currentExperienceText;
  eng::ObjectRef<eng::SceneObject> _skillPointsIndicator;
  eng::ObjectRef<eng::SceneObject> _noSkillPointsIndicator;
  eng::ObjectRef<eng::CanvasGroup> _levelUpIndicator;
  eng::ObjectRef<eng::CanvasGroup> _floatingExperienceCanvas;
  eng::ObjectRef<eng::Text> _floatingExperienceText;
  eng::ObjectRef<eng::SceneObject> _floatingExperienceSubText;
  eng::ObjectRef<UIPanel> _menuPanel;
  eng::ObjectRef<UIPanel> _gameOverPanel;
  eng::ObjectRef<eng::SceneObject> MainPanel;
  eng::ObjectRef<eng::SceneObject> NamePanel;
  AudioData _levelUpSound;
  eng::ObjectRef<DynamicBarBase> _healthBar;
  eng::ObjectRef<DynamicBarBase> _shieldBar;
  eng::ObjectRef<InventoryItemUI> _keysIndicator;
  ENG_FIELDS(_hudCanvas, _worldCanvas, _flashDamage, _experienceBar, _level, _levelPreText, _previousExperienceText,
             _nextExperienceText, _currentExperienceText, _skillPointsIndicator, _noSkillPointsIndicator,
             _levelUpIndicator, _floatingExperienceCanvas, _floatingExperienceText, _floatingExperienceSubText,
             _menuPanel, _gameOverPanel, MainPanel, NamePanel, _levelUpSound, _healthBar, _shieldBar,
             _keysIndicator)

  // The device back key went down this frame.
  static bool BackPressed();
  // Handles the back key once per frame (the player controller may call it too).
  void PressBack();
  void Pause(bool pause);
  // The pause button: toggles the pause.
  void Pause();
  // Pauses or unpauses the game without touching the panels.
  void PauseNoUI(bool pause);
  void TryGoHome();
  void ConfirmHome();
  // Through the scene's messages, so screens without a HUD (the home menu) can say it too.
  static void ShowNotEnoughGoldNotification();
  void NotificationText(const std::string& message);
  void FlashDamage() { _currentFlashDamageTime = 1; }
  void LevelUp(int32_t levels);
  void SkillPoints();
  void RefreshExperience(int32_t newExperience, int32_t previousExperience);
  // The bars' maxima from the hero's health, then RefreshHealth.
  void SetupHealth();
  // The bars' values: the hero's current health and shield.
  void RefreshHealth();
  // A new floating health bar (the UI settings' template) under the world canvas; null without
  // a template or a canvas to hold it.
  FloatingHealthbar* GetHealthbar();
  // Places `rect` at the main camera's screen position of `point`, depth 0. `worldCanvas` is not
  // consulted.
  static void WorldToUI(eng::RectTransform& rect, const eng::Vec3& point, bool worldCanvas = false);

  UIPanel* HudPanel() const { return _hudPanel.Get(); }
  bool UpdatingExperience() const { return _updatingExperience; }
  int32_t TargetExperience() const { return _targetExperience; }
  float CurrentExperience() const { return _currentExperience; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void UpdateFlash(float dt);
  void UpdateFloatingText(float dt);
  void UpdateLevelUpIndicator(float dt);
  void ShowExperienceBar(int32_t experience);
  void SubscribeHealth();
  void UnsubscribeHealth();
  void OnPlayerDamage(FightSystem::Character*, const FightSystem::HitData&) { RefreshHealth(); }
  void OnHealthChange(float) { RefreshHealth(); }
  void OnStatsSet(const FightSystem::CharacterStats&) { SetupHealth(); }
  eng::Routine SetupHealthAtEndOfFrame();

  static inline UIManager* _instance = nullptr;
  eng::Ref<UIPanel> _hudPanel;
  PlayerStats* _subscribed = nullptr;
  eng::Ref<FightSystem::Character> _player;  // whose health events we hear
  bool _reviveSubscribed = false;
  int64_t _backHandledFrame = -1;
  eng::Event<float>::Token _flashToken = 0;
  float _currentFlashDamageTime = 0;
  float _levelupTimer = 0;  // seconds of the last level-up freeze
  float _currentLevelUpDelay = 0;
  bool _updatingExperience = false;
  int32_t _targetExperience = 0;
  float _currentExperience = 0;
  float _currentFloatingExperienceDelay = 0;
};

}  // namespace Bravik::UI
