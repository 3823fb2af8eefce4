/*
 * Turns game events into a stored percent. Setup subscribes to the one event that _counted
 * selects; the event runs Add, which reads the old count from the service, adds to it and reports
 * the result. DeSetup picks the event by _counted again, so that field must stay the same while
 * subscribed.
 */
#include "progression/CountAchievementAsset.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "progression/AchievementsTracker.h"

namespace Bravik::Achievements {

void CountAchievementAsset::Setup() const {
  AchievementsTracker* tracker = AchievementsTracker::Instance();
  // A held token means already subscribed; subscribing again would count each event twice.
  if (!tracker || _subscription != 0) return;
  switch (_counted) {
    case counted::kills: _subscription = tracker->OnKill.Subscribe([this] { Add(1); }); break;
    case counted::bossRooms: _subscription = tracker->OnBossRoomFinished.Subscribe([this] { Add(1); }); break;
    case counted::goldEarned:
      _subscription = tracker->OnGoldEarned.Subscribe([this](int32_t gold) { Add(gold); });
      break;
    default: eng::Log::Error("Unknown counted kind ", static_cast<int32_t>(_counted), " in ", Path()); break;
  }
}

void CountAchievementAsset::DeSetup() const {
  AchievementsTracker* tracker = AchievementsTracker::Instance();
  if (tracker && _subscription != 0) {
    switch (_counted) {
      case counted::kills: tracker->OnKill.Unsubscribe(_subscription); break;
      case counted::bossRooms: tracker->OnBossRoomFinished.Unsubscribe(_subscription); break;
      case counted::goldEarned: tracker->OnGoldEarned.Unsubscribe(_subscription); break;
    }
  }
  _subscription = 0;
}

int64_t CountAchievementAsset::Count() const {
  const double percent = CurrentProgress();
  if (percent < 0) return -1;
  // Rounding undoes the loss of the percent: with _count 3, one kill is about 33.33 percent, which
  // gives 0.9999 and rounds to 1, where truncation would give 0.
  return std::llround(percent / 100.0 * std::max(_count, 0));
}

void CountAchievementAsset::Add(int64_t amount) const {
  if (amount <= 0 || _count <= 0) return;
  const int64_t count = Count();
  if (count < 0 || count >= _count) return;
  // Capped at the goal: at 95 of 100, a gain of 20 gives 100, not 115.
  const int64_t reached = std::min<int64_t>(count + amount, _count);
  // The last step reports exactly 100 so that the service unlocks it.
  Progress(reached == _count ? 100.0 : 100.0 * static_cast<double>(reached) / _count);
}

}  // namespace Bravik::Achievements
