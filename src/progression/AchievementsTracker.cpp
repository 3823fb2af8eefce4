/*
 * Publishes the tracker in Awake so that rules can find it through Instance() when SetupRules
 * runs.
 */
#include "progression/AchievementsTracker.h"

namespace Bravik::Achievements {

void AchievementsTracker::Awake() { _instance = this; }

void AchievementsTracker::Start() { SetupRules(); }

void AchievementsTracker::SetupRules() {
  if (_rulesSetUp) return;
  _rulesSetUp = true;
  for (const auto& rule : _achievements)
    if (rule) rule->Setup();
}

void AchievementsTracker::OnDestroy() {
  // Rules go down while _instance is still set, because their DeSetup unsubscribes through
  // Instance().
  if (_rulesSetUp)
    for (const auto& rule : _achievements)
      if (rule) rule->DeSetup();
  _rulesSetUp = false;
  if (_instance == this) _instance = nullptr;
}

}  // namespace Bravik::Achievements
