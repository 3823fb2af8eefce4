/*
 * Turns an index into a catalogue entry and hands the call on to it; reports and queries both go
 * through Find, so they share one range check.
 */
#include "progression/AchievementsManager.h"

#include "engine/core/Log.h"

namespace Bravik::Achievements {

const Achievement* AchievementsManager::Find(int32_t id) const {
  // The sign is tested before the cast to an unsigned size; with 3 entries, 0 to 2 pass and 3
  // gives null.
  if (id < 0 || static_cast<size_t>(id) >= _achievements.size()) return nullptr;
  return &_achievements[static_cast<size_t>(id)];
}

void AchievementsManager::ReportProgress(int32_t id, double progress, const Achievement::Callback& callback) const {
  const Achievement* achievement = Find(id);
  if (!achievement) {
    eng::Log::Error("No achievement ", id, " in the catalogue ", Path());
    // A failed lookup still answers the callback.
    if (callback) callback(false);
    return;
  }
  achievement->ReportProgress(progress, callback);
}

double AchievementsManager::CurrentProgress(int32_t id) const {
  const Achievement* achievement = Find(id);
  return achievement ? achievement->CurrentProgress() : -1.0;
}

std::vector<std::string> AchievementsManager::GetAchievementNames() const {
  std::vector<std::string> names;
  names.reserve(_achievements.size());
  for (const Achievement& a : _achievements) names.push_back(a.Name());
  return names;
}

}  // namespace Bravik::Achievements
