// One entry of the achievements catalogue: the name players see and the id the platform's
// achievements service knows it by.
#pragma once

#include <functional>
#include <string>

#include "engine/assets/Fields.h"

namespace Bravik::Achievements {

class Achievement {
 public:
  using Callback = std::function<void(bool success)>;

  const std::string& Name() const { return _name; }
  const std::string& Id() const { return _id; }

  // Logs "Reporting progress: <name>" and reports `progress` (percent) for Id() to the service.
  void ReportProgress(double progress, const Callback& callback = {}) const;
  // The percent the service holds for Id() (0 when never reported).
  double CurrentProgress() const;

  std::string _name;
  std::string _id;
  ENG_FIELDS(_name, _id)
};

}  // namespace Bravik::Achievements
