// Feeds the game's events to the scene's AchievementsTracker: the dungeon generator's generated
// levels and cleared end or boss rooms, the game manager's deaths of characters other than the
// hero, and the player's gold gains. It lives here, not beside the tracker, because it must see
// the game manager and the generator, which sit above the progression layer.
// Put it on the tracker's object, after the tracker.
#pragma once

#include <cstdint>

#include "core/GameManager.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class PlayerStats;

namespace LevelGeneration {
class LevelPrefabSticher;
}

namespace Bravik::Achievements {

class AchievementsTracker;

class AchievementsGameListener final : public eng::Component {
 public:
  // Subscribes to whatever of the generator, game manager and player data the scene has. When
  // the generator already built its first level (its Start ran first), that level is reported now.
  void Start() override;
  void OnDestroy() override;

 private:
  void LevelGenerated();
  void BossRoomFinished();
  void CharacterDied(GameManager::Character* character);
  void GoldChanged(int32_t change);

  eng::Ref<AchievementsTracker> _tracker;
  eng::Ref<LevelGeneration::LevelPrefabSticher> _generator;
  eng::Ref<GameManager> _gameManager;
  PlayerStats* _playerData = nullptr;  // process-wide; outlives the scene
};

}  // namespace Bravik::Achievements
