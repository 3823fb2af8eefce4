/*
 * Subscribes CheckLevel to the tracker's level event and keeps the token, which stops a second
 * Setup from subscribing twice and lets DeSetup unsubscribe.
 */
#include "progression/DungeonLevelAchievementAsset.h"

#include "progression/AchievementsTracker.h"

namespace Bravik::Achievements {

void DungeonLevelAchievementAsset::Setup() const {
  AchievementsTracker* tracker = AchievementsTracker::Instance();
  if (!tracker || _subscription != 0) return;
  _subscription = tracker->OnLevelGenerated.Subscribe([this](int32_t level) { CheckLevel(level); });
}

void DungeonLevelAchievementAsset::DeSetup() const {
  AchievementsTracker* tracker = AchievementsTracker::Instance();
  if (tracker && _subscription != 0) tracker->OnLevelGenerated.Unsubscribe(_subscription);
  _subscription = 0;
}

void DungeonLevelAchievementAsset::CheckLevel(int32_t generatorLevel) const {
  // With _dungeonLevel 4 this completes at generator level 5; level 6 does not match, since the
  // test is for equality.
  if (generatorLevel == _dungeonLevel + 1) Progress();
}

}  // namespace Bravik::Achievements
