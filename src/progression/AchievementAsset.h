// A rule (authored asset) that watches the game and reports progress for one catalogue entry.
// The scene's AchievementsTracker calls Setup() when the scene starts and DeSetup() when it ends;
// rules listen to the tracker's game events, which a listener component of the play scene feeds.
// Rules are shared read-only assets: only their subscription tokens change at run time.
#pragma once

#include <cstdint>

#include "engine/assets/Asset.h"
#include "engine/assets/Fields.h"

namespace Bravik::Achievements {

class AchievementAsset : public eng::Asset {
 public:
  virtual void Setup() const {}
  virtual void DeSetup() const {}
  // Reports `amount` percent for _achievement through the tracker's catalogue; logs an error
  // when there is no tracker or catalogue.
  virtual void Progress(int32_t amount) const { Progress(static_cast<double>(amount)); }
  virtual void Progress(double amount) const;
  void Progress() const { Progress(100); }

  int32_t _achievement = 0;  // index into the catalogue's _achievements
  ENG_FIELDS(_achievement)

 protected:
  // The service's current percent for _achievement; -1 without a tracker or a valid entry.
  double CurrentProgress() const;
};

}  // namespace Bravik::Achievements
