/*
 * Passes progress to the platform service under _id, while the log line carries the readable
 * _name; no percent is kept here, so CurrentProgress asks the service each time.
 */
#include "progression/Achievement.h"

#include "engine/core/Log.h"
#include "engine/platform/AchievementsService.h"

namespace Bravik::Achievements {

void Achievement::ReportProgress(double progress, const Callback& callback) const {
  eng::Log::Info("Reporting progress: ", _name);
  eng::AchievementsService::Instance().ReportProgress(_id, progress, callback);
}

double Achievement::CurrentProgress() const { return eng::AchievementsService::Instance().Progress(_id); }

}  // namespace Bravik::Achievements
