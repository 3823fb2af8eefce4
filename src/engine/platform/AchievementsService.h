// The achievements service: a local stand-in for a phone platform's achievement service. Each
// achievement is a string id with a progress in percent (0..100); reaching 100 unlocks it, once.
// Progress only rises, like on the hosted services: a lower report changes nothing and still
// succeeds. The record lives in the data directory ("achievements.dat", checksummed, written
// atomically with a last good copy) and is saved on every change, so progress survives restarts.
// The game owns the names and ids; the screen itself is drawn by whoever subscribes to
// OnShowScreen (the UI layer). Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/storage/AtomicFile.h"

namespace eng {

class AchievementsService {
 public:
  static constexpr std::string_view kDefaultName = "achievements.dat";

  // Told whether the report was accepted (and stored).
  using Callback = std::function<void(bool success)>;

  struct Entry {
    std::string id;
    double progress = 0;  // percent, 0..100
    bool unlocked = false;
  };

  // Loads `name` from the data directory now. A refused name is logged; the service then works
  // in memory only and every report that changes something fails.
  explicit AchievementsService(std::string_view name = kDefaultName);

  // The process-wide service on kDefaultName in the current data directory; reopened from the
  // new directory when the data directory has changed since it was opened.
  static AchievementsService& Instance();

  LoadStatus Status() const { return _status; }
  const std::filesystem::path& Path() const { return _path; }

  // Reports `percent` for `id`, clamped to 0..100. Refused (callback false, warning logged): an
  // empty id, an id with control characters, a NaN. A value above the stored one is stored and
  // saved; crossing 100 raises OnUnlocked(id) once. A value at or below the stored one succeeds
  // without a change. When the save fails (logged) the new value stays in memory, the callback
  // gets false, and the next report retries the save.
  void ReportProgress(std::string_view id, double percent, const Callback& callback = {});

  double Progress(std::string_view id) const;  // 0 for an id never reported
  bool IsUnlocked(std::string_view id) const;
  std::vector<Entry> Entries() const;  // every reported achievement, by id

  // Asks for the achievements screen: raises OnShowScreen. False (warning logged) when nobody
  // listens, so a button never fails silently.
  bool ShowAchievementsScreen();

  Event<const std::string&> OnUnlocked;
  Event<> OnShowScreen;

 private:
  bool Save();

  std::filesystem::path _path;
  std::map<std::string, double, std::less<>> _progress;
  LoadStatus _status = LoadStatus::Missing;
  bool _refused = false;
  bool _dirty = false;
};

}  // namespace eng
