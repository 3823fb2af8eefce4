// The scene's achievement rules (scene component). When created it becomes Instance(); when the
// scene starts it sets up every rule, when destroyed it takes them down. The game's events reach
// the rules through the tracker: a listener component of the play scene (one that can see the
// game manager and the dungeon generator) calls the Notify methods below.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "progression/AchievementAsset.h"
#include "progression/AchievementsManager.h"

namespace Bravik::Achievements {

class AchievementsTracker final : public eng::Component {
 public:
  static AchievementsTracker* Instance() { return _instance; }
  const AchievementsManager* Manager() const { return _manager.Get(); }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Sets up every rule once (Start calls it; a listener may call it earlier so that no event of
  // the scene's first frame is missed).
  void SetupRules();

  void NotifyLevelGenerated(int32_t generatorLevel) { OnLevelGenerated.Invoke(generatorLevel); }
  void NotifyKill() { OnKill.Invoke(); }
  void NotifyBossRoomFinished() { OnBossRoomFinished.Invoke(); }
  // A change of the player's gold; only gains count as earned.
  void NotifyGoldChanged(int32_t change) {
    if (change > 0) OnGoldEarned.Invoke(change);
  }

  eng::AssetRef<AchievementsManager> _manager;
  std::vector<eng::AssetRef<AchievementAsset>> _achievements;  // the rules active in this scene
  ENG_FIELDS(_manager, _achievements)

  eng::Event<int32_t> OnLevelGenerated;  // the generator's level
  eng::Event<> OnKill;                   // a character other than the hero died
  eng::Event<> OnBossRoomFinished;       // an end or boss room was cleared
  eng::Event<int32_t> OnGoldEarned;      // gold gained, above 0

 private:
  static inline AchievementsTracker* _instance = nullptr;
  bool _rulesSetUp = false;
};

}  // namespace Bravik::Achievements
