/*
 * Keeps the figures of one run: Awake starts the clock and listens for deaths on the game manager,
 * OnKill counts them, and the getters derive the reward and time on request.
 */
#include "progression/run/SummaryTracker.h"

#include "core/GameManager.h"
#include "dungeon/LevelPrefabSticher.h"
#include "engine/core/Time.h"

void SummaryTracker::Awake() {
  _instance = this;
  _startTime = eng::Time::Elapsed();
  if (GameManager* manager = GameManager::Instance()) {
    manager->OnCharacterDie.Subscribe(this, &SummaryTracker::OnKill);
    _subscribed = true;
  }
}

void SummaryTracker::OnDestroy() {
  if (GameManager* manager = GameManager::Instance(); manager && _subscribed)
    manager->OnCharacterDie.Unsubscribe(this, &SummaryTracker::OnKill);
  // Cleared only by the tracker that holds it, so a newer one that woke earlier stays reachable.
  if (_instance == this) _instance = nullptr;
}

void SummaryTracker::OnKill(Bravik::FightSystem::Character*) { ++_kills; }

// With the default rates, 30 kills on level 2 give 30 * 1 + 2 * 20 = 70 gold.
int32_t SummaryTracker::GetGoldReward() const { return _kills * _goldPerKill + GetDungeonLevel() * _goldPerLevel; }

int32_t SummaryTracker::GetDungeonLevel() const {
  const LevelGeneration::LevelPrefabSticher* generator = LevelGeneration::LevelPrefabSticher::Instance();
  return generator ? generator->dungeonLevel : 0;
}

float SummaryTracker::GetRunTime() const { return static_cast<float>(eng::Time::Elapsed() - _startTime); }
