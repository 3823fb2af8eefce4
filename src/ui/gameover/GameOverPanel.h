// The game-over screen: opens when the hero dies; offers a revive through a rewarded video while
// the run's deaths do not exceed the allowed tries, or the way home.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/ui/Button.h"
#include "ui/UIPanel.h"

#include <cstdint>

class GameOverPanel final : public eng::Component {
 public:
  int32_t _maxTries = 1;
  eng::ObjectRef<Bravik::UI::UIPanel> _uiPanel;  // empty = the panel on this object
  eng::ObjectRef<eng::Button> _adsButton;
  eng::ObjectRef<eng::Button> _exitButton;
  ENG_FIELDS(_maxTries, _uiPanel, _adsButton, _exitButton)

  // The allowed tries are not used up yet (deaths ≤ _maxTries).
  bool CanRevive() const;

  void Show();
  void Close();
  // Asks for a rewarded video; its completion revives (ReviveAds).
  void Revive();
  void ReviveAds();
  // Opens the run's summary (whose button goes home), or goes home when there is none.
  void Exit();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  eng::Routine CheckAlreadyDead();
  static void MarkDefeated(bool defeated);
  void Subscribe();
  bool _subscribed = false;
};
