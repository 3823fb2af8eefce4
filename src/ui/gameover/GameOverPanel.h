// The game-over screen: opens when the hero dies and shows the run so far (dungeon depth, or the
// horde's wave, kills, gold reward and time); offers a revive through a rewarded video while the
// run's deaths do not exceed the allowed tries, or the way home. The horde arena's screen offers
// no revive (_revive false): a horde run keeps no deaths to count tries by.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/UIPanel.h"

#include <cstdint>
#include <string>

class GameOverPanel final : public eng::Component {
 public:
  int32_t _maxTries = 1;
  eng::ObjectRef<Bravik::UI::UIPanel> _uiPanel;  // empty = the panel on this object
  eng::ObjectRef<eng::Button> _adsButton;
  eng::ObjectRef<eng::Button> _exitButton;
  bool _revive = true;                   // offer the revive at all
  eng::ObjectRef<eng::Text> _runSummary;  // optional; the run's figures, one a line
  ENG_FIELDS(_maxTries, _uiPanel, _adsButton, _exitButton, _revive, _runSummary)

  // A revive is offered and the allowed tries are not used up yet (deaths ≤ _maxTries).
  bool CanRevive() const;

  // "Depth 3\nKills 12\nGold 72\nTime 4:05", or "Wave 2 of 4\n…" in the horde arena; empty
  // without a run tracker.
  static std::string RunSummary();

  void Show();
  void Close();
  // Asks for a rewarded video; its completion revives (ReviveAds).
  void Revive();
  void ReviveAds();
  // Opens the run's summary (whose button goes home and credits the gold reward), or, where
  // there is none, credits the reward and goes home.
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
