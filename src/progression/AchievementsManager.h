// The achievements catalogue (authored asset): every achievement's name and service id. Rules
// (AchievementAsset kinds) name an entry by its index here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/Fields.h"
#include "progression/Achievement.h"

namespace Bravik::Achievements {

class AchievementsManager final : public eng::Asset {
 public:
  // Reports `progress` (percent) for catalogue entry `id` (an index). An index outside the
  // catalogue logs an error and reports nothing.
  void ReportProgress(int32_t id, double progress, const Achievement::Callback& callback = {}) const;
  // The service's percent for entry `id`; -1 for an index outside the catalogue.
  double CurrentProgress(int32_t id) const;
  const Achievement* Find(int32_t id) const;  // null outside the catalogue

  // The names in catalogue order (for the authoring drop-down).
  std::vector<std::string> GetAchievementNames() const;

  std::string GPGSIds;  // the service's generated id list, kept only for authoring
  std::vector<Achievement> _achievements;
  ENG_FIELDS(GPGSIds, _achievements)
};

}  // namespace Bravik::Achievements
