/*
 * Links a rule to the catalogue: both methods reach the manager through the current
 * AchievementsTracker and pass _achievement as the index, so a rule holds no pointer to either.
 */
#include "progression/AchievementAsset.h"

#include "engine/core/Log.h"
#include "progression/AchievementsManager.h"
#include "progression/AchievementsTracker.h"

namespace Bravik::Achievements {
namespace {

const AchievementsManager* TrackerManager() {
  const AchievementsTracker* tracker = AchievementsTracker::Instance();
  return tracker ? tracker->Manager() : nullptr;
}

}  // namespace

void AchievementAsset::Progress(double amount) const {
  const AchievementsManager* manager = TrackerManager();
  // Null covers both cases, no tracker in the scene and a tracker whose catalogue reference is
  // empty.
  if (!manager) {
    eng::Log::Error("Achievement progress without a tracker and catalogue: ", Path());
    return;
  }
  manager->ReportProgress(_achievement, amount);
}

double AchievementAsset::CurrentProgress() const {
  const AchievementsManager* manager = TrackerManager();
  return manager ? manager->CurrentProgress(_achievement) : -1.0;
}

}  // namespace Bravik::Achievements
