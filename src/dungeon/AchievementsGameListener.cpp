/*
 * Passes events from the generator, the game manager and the player data on to the achievements
 * tracker. Start finds the sources and subscribes, the private handlers forward each event, and
 * OnDestroy undoes the subscriptions on the same objects. A source that is absent is skipped
 * without affecting the others.
 */
#include "dungeon/AchievementsGameListener.h"

#include "dungeon/LevelPrefabSticher.h"
#include "engine/core/Log.h"
#include "progression/AchievementsTracker.h"
#include "progression/PlayerStats.h"

namespace Bravik::Achievements {

void AchievementsGameListener::Start() {
  AchievementsTracker* tracker = AchievementsTracker::Instance();
  if (!tracker) {
    // Nothing has been subscribed or stored yet, so OnDestroy later finds no source to undo.
    eng::Log::Warning("Achievements listener without a tracker in the scene");
    return;
  }
  _tracker = tracker;
  // The rules are set up before the first subscription and before the level report below.
  tracker->SetupRules();
  if (auto* generator = LevelGeneration::LevelPrefabSticher::Instance()) {
    // The source is kept so that OnDestroy unsubscribes from this very object rather than from
    // whatever Instance returns by then.
    _generator = generator;
    generator->OnLevelGenerated.Subscribe(this, &AchievementsGameListener::LevelGenerated);
    generator->OnBossRoomFinished.Subscribe(this, &AchievementsGameListener::BossRoomFinished);
    if (!generator->levelTree.empty()) LevelGenerated();
  }
  if (auto* gameManager = GameManager::Instance()) {
    _gameManager = gameManager;
    gameManager->OnCharacterDie.Subscribe(this, &AchievementsGameListener::CharacterDied);
  }
  if ((_playerData = GameManager::PlayerData()))
    _playerData->OnAddGold.Subscribe(this, &AchievementsGameListener::GoldChanged);
}

void AchievementsGameListener::OnDestroy() {
  // The generator may be destroyed before this listener, so the reference is checked before use.
  if (auto* generator = _generator.Get()) {
    generator->OnLevelGenerated.Unsubscribe(this, &AchievementsGameListener::LevelGenerated);
    generator->OnBossRoomFinished.Unsubscribe(this, &AchievementsGameListener::BossRoomFinished);
  }
  if (auto* gameManager = _gameManager.Get())
    gameManager->OnCharacterDie.Unsubscribe(this, &AchievementsGameListener::CharacterDied);
  // Player data outlives scenes, so this subscription must not outlive the listener.
  if (_playerData) _playerData->OnAddGold.Unsubscribe(this, &AchievementsGameListener::GoldChanged);
  _playerData = nullptr;
}

void AchievementsGameListener::LevelGenerated() {
  if (auto* tracker = _tracker.Get(); tracker && _generator) tracker->NotifyLevelGenerated(_generator->dungeonLevel);
}

void AchievementsGameListener::BossRoomFinished() {
  if (auto* tracker = _tracker.Get()) tracker->NotifyBossRoomFinished();
}

void AchievementsGameListener::CharacterDied(GameManager::Character*) {
  if (auto* tracker = _tracker.Get()) tracker->NotifyKill();
}

// The change is forwarded as received, with no filter on its sign or size.
void AchievementsGameListener::GoldChanged(int32_t change) {
  if (auto* tracker = _tracker.Get()) tracker->NotifyGoldChanged(change);
}

}  // namespace Bravik::Achievements
