/*
 * Keeps achievement progress in a sorted map and mirrors it to one file. Loading and saving share
 * a single check, IsServiceFile, so bytes that could not be read back are not accepted for writing
 * either. A report that raises a value updates the map, marks it dirty, saves, raises the unlock
 * event and then answers the callback. The dirty flag outlives a failed save, which lets a later
 * report try again.
 */
#include "engine/platform/AchievementsService.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>

#include "engine/core/Log.h"
#include "engine/storage/DataDirectory.h"
#include "engine/storage/TaggedContent.h"

namespace eng {
namespace {

constexpr std::string_view kMagic = "KFAC";
constexpr double kComplete = 100.0;

bool IsAcceptableId(std::string_view id) {
  // Ids become tags in the stored file, hence the tag length limit.
  if (id.empty() || id.size() > TaggedContent::kMaxTagLength) return false;
  return std::none_of(id.begin(), id.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

// Progress is kept as the double's bit pattern, so a restart reads back exactly what was stored
// (counting achievements derive their count from it).
bool Decode(std::string_view bytes, std::map<std::string, double, std::less<>>* out, std::string& why) {
  auto content = TaggedContent::Decode(bytes, kMagic, why);
  if (!content) return false;
  std::map<std::string, double, std::less<>> progress;
  for (const auto& [tag, value] : content->Values()) {
    const auto* bits = std::get_if<int64_t>(&value);
    const double percent = bits ? std::bit_cast<double>(*bits) : NAN;
    // Written as a negated range so that a NaN fails too. One bad entry refuses the whole file,
    // and `out` stays untouched because the map is built aside.
    if (!bits || !(percent >= 0 && percent <= kComplete)) {
      why = "bad progress for an achievement";
      return false;
    }
    progress.emplace(tag, percent);
  }
  if (out) *out = std::move(progress);
  return true;
}

bool IsServiceFile(std::string_view bytes, std::string& why) { return Decode(bytes, nullptr, why); }

}  // namespace

AchievementsService::AchievementsService(std::string_view name) {
  const auto path = DataDirectory::Join(name);
  if (!path) {
    _refused = true;
    return;
  }
  _path = *path;
  const auto loaded = AtomicFile::LoadWithRecovery(_path, IsServiceFile);
  _status = loaded.status;
  std::string why;
  if (loaded.bytes) Decode(*loaded.bytes, &_progress, why);
}

AchievementsService& AchievementsService::Instance() {
  static std::unique_ptr<AchievementsService> instance;
  static std::filesystem::path openedIn;
  const auto dir = DataDirectory::Current();
  if (!instance || openedIn != dir) {
    // The path was fixed at construction, so this last attempt still writes to the old directory.
    // The object is then destroyed with its event subscribers; do not hold the returned reference
    // across a directory change.
    if (instance && instance->_dirty) instance->Save();
    instance = std::make_unique<AchievementsService>();
    openedIn = dir;
  }
  return *instance;
}

void AchievementsService::ReportProgress(std::string_view id, double percent, const Callback& callback) {
  auto finish = [&callback](bool ok) {
    if (callback) callback(ok);
  };
  // NaN has to be stopped here because std::clamp would pass it through; infinities are clamped to
  // 0 or 100.
  if (!IsAcceptableId(id) || std::isnan(percent)) {
    Log::Warning("Achievement progress refused: bad id or value");
    return finish(false);
  }
  percent = std::clamp(percent, 0.0, kComplete);
  auto it = _progress.find(id);
  const double before = it == _progress.end() ? 0.0 : it->second;
  // With 50 stored, a report of 30 changes nothing and at most retries a pending save. A first
  // report of 0 goes past this line and is stored.
  if (it != _progress.end() && percent <= before) return finish(!_dirty || Save());
  _progress[std::string(id)] = percent;
  _dirty = true;
  const bool saved = Save();
  // Comparing with the old value raises the event just on the crossing, say from 90 to 100. It is
  // raised even when the save failed.
  if (percent >= kComplete && before < kComplete) {
    Log::Info("Achievement unlocked: ", id);
    const std::string unlocked(id);
    OnUnlocked.Invoke(unlocked);
  }
  finish(saved);
}

double AchievementsService::Progress(std::string_view id) const {
  const auto it = _progress.find(id);
  return it == _progress.end() ? 0.0 : it->second;
}

bool AchievementsService::IsUnlocked(std::string_view id) const { return Progress(id) >= kComplete; }

std::vector<AchievementsService::Entry> AchievementsService::Entries() const {
  std::vector<Entry> entries;
  entries.reserve(_progress.size());
  for (const auto& [id, percent] : _progress) entries.push_back({id, percent, percent >= kComplete});
  return entries;
}

bool AchievementsService::ShowAchievementsScreen() {
  if (!OnShowScreen.HasSubscribers()) {
    Log::Warning("No achievements screen to show");
    return false;
  }
  OnShowScreen.Invoke();
  return true;
}

bool AchievementsService::Save() {
  if (_refused) return false;
  TaggedContent content;
  for (const auto& [id, percent] : _progress) content.Set(id, std::bit_cast<int64_t>(percent));
  if (!AtomicFile::Write(_path, content.Encode(kMagic), IsServiceFile)) return false;
  _dirty = false;
  return true;
}

}  // namespace eng
