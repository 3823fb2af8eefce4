/*
 * Moves two lists of saveable properties between memory and storage: settings through the
 * key-value store, player data through a tagged file. A request enters at SaveInteral, which
 * either writes or sets the pending flag; Update counts the window down and performs what was
 * left. Write gathers settings, player data and earlier SaveLater tags, and CommitLater passes the
 * shared writer to the background writer. CheckWrites turns a disk failure into a new pending
 * write. Awake comes first: it claims the instance, builds the lists and loads.
 */
#include "progression/SaveManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/storage/BackgroundWriter.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/TaggedFile.h"
#include "engine/storage/TaggedFileReader.h"
#include "engine/storage/TaggedFileWriter.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>

namespace {

// Local date and time in ticks of 100 ns since 1 January of year 1, the stored form of dates.
int64_t LocalTicksNow() {
  using namespace std::chrono;
  using Ticks = duration<int64_t, std::ratio<1, 10'000'000>>;
  // Ticks from 1 January of year 1 to the Unix epoch, 1 January 1970: 719,162 days of
  // 864,000,000,000 ticks.
  constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  // The system clock counts in UTC, so the zone offset in seconds is added as ticks: at UTC+2,
  // 7,200 s adds 72,000,000,000.
  return kUnixEpochTicks + duration_cast<Ticks>(now.time_since_epoch()).count() +
         static_cast<int64_t>(local.tm_gmtoff) * 10'000'000;
}

// Parses the whole text before a caller touches a property, which is what lets a refused document
// change nothing. Callers must test the result before using it.
std::optional<JsonableData> ParseOrReport(const std::string& json, const char* record) {
  std::string error;
  std::optional<JsonableData> data = JsonableData::Parse(json, error);
  if (!data) eng::Log::Error("Refused ", record, " JSON (nothing changed): ", error);
  return data;
}

// ReportDamage tells the two files apart by comparing pointers, so callers pass these constants
// and not equal text.
constexpr const char* kSaveFile = "save file";
constexpr const char* kSettingsFile = "settings file";

void RequestForcedSave() {
  if (SaveManager* manager = SaveManager::Instance()) manager->Save(true);
}

}  // namespace

// --- PlayerData -----------------------------------------------------------------------------------

void SaveManager::PlayerData::Setup() {
  // Runs in the constructor and again in Awake; assigning the list, not appending, keeps the
  // second call from doubling it. Saving, loading and JSON all walk this list, so a property left
  // out of it is not stored.
  _saveables = {&_gold, &_unlockedCharacters, &_selectedCharacter, &_upgradeLevels, &_tutorialPassed};
}

std::string SaveManager::PlayerData::GetJson() const {
  JsonableData data;
  for (const SaveablePropertyBase* saveable : _saveables) saveable->AddToJsonable(data);
  return data.Json();
}

bool SaveManager::PlayerData::SetFromJson(const std::string& json) {
  const std::optional<JsonableData> data = ParseOrReport(json, "player data");
  if (!data) return false;
  for (SaveablePropertyBase* saveable : _saveables) saveable->FromJsonable(*data);
  RequestForcedSave();
  return true;
}

// --- Settings -------------------------------------------------------------------------------------

void SaveManager::Settings::Setup() {
  _saveables = {&_sfx, &_music, &_shadows, &_screenShake, &_screenShakeLevel, &_frameCap, &_reducedFlashing};
}

// The on/off switch wins over the level. A stored level other than 0 or 1, even one out of range,
// counts as full.
float SaveManager::Settings::ShakeScale() {
  if (!_screenShake.Value) return 0;
  switch (_screenShakeLevel.Value) {
    case 0: return 0;
    case 1: return kLowShake;
    default: return 1;
  }
}

// The strict comparison keeps the lower cap on a tie: 90 is 30 away from both 60 and 120 and gives
// 60, while 100 gives 120. The stored value is not corrected.
int32_t SaveManager::Settings::FrameCapOrDefault() {
  int32_t best = kFrameCaps[0];
  for (int32_t cap : kFrameCaps)
    if (std::abs(cap - _frameCap.Value) < std::abs(best - _frameCap.Value)) best = cap;
  return best;
}

// Built anew at each call; empty references and assets without a property are skipped, so callers
// need no null checks.
SaveManager::SaveableList SaveManager::Settings::CustomSaveables() const {
  SaveableList list;
  for (const auto& asset : _customSaveables)
    if (asset)
      if (SaveablePropertyBase* saveable = asset->SaveableBase()) list.push_back(saveable);
  return list;
}

std::string SaveManager::Settings::GetJson() const {
  JsonableData data;
  for (const SaveablePropertyBase* saveable : _saveables) saveable->AddToJsonable(data);
  for (const SaveablePropertyBase* saveable : CustomSaveables()) saveable->AddToJsonable(data);
  return data.Json();
}

bool SaveManager::Settings::SetFromJson(const std::string& json) {
  const std::optional<JsonableData> data = ParseOrReport(json, "settings");
  if (!data) return false;
  for (SaveablePropertyBase* saveable : _saveables) saveable->FromJsonable(*data);
  for (SaveablePropertyBase* saveable : CustomSaveables()) saveable->FromJsonable(*data);
  RequestForcedSave();
  return true;
}

int32_t SaveManager::FrameCapOr(int32_t fallback) {
  return _instance ? _instance->_playerSettingsPreferences.FrameCapOrDefault() : fallback;
}

// --- lifecycle ------------------------------------------------------------------------------------

void SaveManager::Awake() {
  // A second copy leaves before it loads or saves anything, and the instance checks in the other
  // lifecycle methods keep it from writing while it is being destroyed.
  if (_instance && _instance != this) {
    eng::Destroy(Owner());
    return;
  }
  _instance = this;
  GetTransform().SetParent(nullptr);
  eng::DontDestroyOnLoad(Owner());
  _playerSettingsPreferences.Setup();
  if (!eng::TaggedFile::Exists(_savePath)) eng::TaggedFile::Create(_savePath);
  _playerData.Setup();
  if (_autoLoad) Load();
  // Taken before a dated save can move _updateDate, so LoadDate() keeps the date of the save found
  // at start; it stays 0 when nothing was loaded.
  _loadDate = _updateDate.Value;
  // Being forced, this writes nothing yet: it opens the window and leaves the write to Update.
  SaveInteral(true, false);
}

void SaveManager::Update() {
  if (_instance != this) return;
  CheckWrites();
  if (_saveRate > 0) {
    _saveRate -= eng::Time::UnscaledDeltaTime();
    return;
  }
  // The flag is cleared before the request because a write that fails sets it again; clearing it
  // afterwards would lose the retry.
  if (_savePending) {
    _savePending = false;
    SaveInteral(false, true);
  } else if (_later) {
    // Just SaveLater tags are waiting, so they go out without settings, player data, date or
    // events.
    _saveRate = kSaveRate;
    CommitLater();
  }
}

void SaveManager::OnApplicationQuit() {
  if (_instance != this) return;
  // The quit request is written at once: a write left pending now would never happen.
  OnSaveAttempt.Invoke();
  // Listeners ran first, so whatever they passed to SaveLater is part of this write.
  WriteNow(true);
}

void SaveManager::OnDestroy() {
  if (_instance != this) return;
  // Ending without a quit (a scene teardown, the engine reset): the pending write still goes out.
  if (SavePending()) WriteNow(true);
  // Cleared last, so that OnSave listeners called by the write above still find Instance().
  _instance = nullptr;
}

// --- saving ---------------------------------------------------------------------------------------

void SaveManager::SaveInteral(bool force, bool date) {
  // A deferred request raises this event twice: now, and again when Update carries the write out.
  OnSaveAttempt.Invoke();
  if (force) _saveRate = kSaveRate;
  // A forced request has just refilled the window and always ends here. Unforced, a request at 0 s
  // left writes at once; another 0.3 s later finds about 0.7 s left and waits. Several waiting
  // requests share one flag and so one write.
  if (_saveRate > 0) {
    _savePending = true;
    return;
  }
  _saveRate = kSaveRate;
  Write(date);
}

bool SaveManager::WriteNow(bool date) {
  _savePending = false;
  _saveRate = kSaveRate;
  return Write(date) && WaitForWrites();
}

bool SaveManager::WaitForWrites() {
  eng::BackgroundWriter::Instance().Finish();
  return CheckWrites();
}

// Called each frame and after a blocking wait. The retry takes the values held in memory at that
// time, not those of the failed write.
bool SaveManager::CheckWrites() {
  eng::BackgroundWriter& writer = eng::BackgroundWriter::Instance();
  const bool idle = writer.Idle();  // read first: a job ending after it still reports below
  if (writer.TakeFailures().empty()) {
    if (idle && !_savePending) _writeFailureReported = false;  // everything handed over landed
    return true;
  }
  // The storage layer logged why; written again once the window has run out rather than lost.
  _savePending = true;
  ReportWriteFailure();
  return false;
}

// Acknowledging the notice empties the text but not the flag, so a storage that keeps failing
// stays quiet until CheckWrites sees the writer idle with nothing pending.
void SaveManager::ReportWriteFailure() {
  // The player hears of it once, not at every retry.
  if (!_writeFailureReported) _dataNotice = kWriteFailedNotice;
  _writeFailureReported = true;
}

bool SaveManager::Write(bool date) {
  SettingsSave();
  // The player data joins what SaveLater left: one replacement of the file holds both.
  if (date) {
    Save(Later());
  } else {
    SaveNoDate(Later());
  }
  if (!CommitLater()) {
    _savePending = true;
    ReportWriteFailure();
    return false;
  }
  // Raised once the data is handed over, which may be before the disk holds it.
  OnSave.Invoke();
  return true;
}

// The writer's existence is itself the sign of waiting tags, read by Update and SavePending(), so
// call this just when tags are about to be added or committed.
eng::TaggedFileWriter& SaveManager::Later() {
  if (!_later) _later.emplace(_savePath);
  return *_later;
}

bool SaveManager::CommitLater() {
  const bool taken = Later().CommitInBackground();
  _later.reset();  // a refused tag cannot pass a retry either
  // The file is being replaced, so damage found at a later load is news and may be reported again.
  if (taken) _saveDamageReported = false;
  return taken;
}

void SaveManager::Save(eng::TaggedFileWriter& writer) {
  _updateDate.Value = LocalTicksNow();
  // The date is not in the player data's list, so it is stored and loaded by separate calls.
  _updateDate.Save(writer);
  SaveNoDate(writer);
}

void SaveManager::SaveNoDate(eng::TaggedFileWriter& writer) { CustomSave(_playerData.Saveables(), writer); }

void SaveManager::SettingsSave() {
  for (const SaveablePropertyBase* saveable : _playerSettingsPreferences.Saveables()) saveable->Save();
  for (const SaveablePropertyBase* saveable : _playerSettingsPreferences.CustomSaveables()) saveable->Save();
  // The store keeps values in memory until told; a failure is logged and retried with the next save.
  eng::KeyValueStore::Instance().SaveInBackground();
}

// Leaves the window and the pending flag alone: a player data write that was waiting still waits.
bool SaveManager::Save(const SaveableList& saveables) {
  CustomSave(saveables, Later());
  return CommitLater();
}

void SaveManager::SaveLater(const SaveableList& saveables) {
  CustomSave(saveables, Later());
  // A running window is not extended: with 0.4 s left it stays at 0.4 s, so a steady stream of
  // changes cannot postpone the write.
  if (_saveRate <= 0) _saveRate = kSaveRate;
}

void SaveManager::CustomSave(const SaveableList& saveables, eng::TaggedFileWriter& writer) {
  for (const SaveablePropertyBase* saveable : saveables) saveable->Save(writer);
}

// --- loading --------------------------------------------------------------------------------------

void SaveManager::Load() {
  // The settings come from the store and do not depend on the save file, which is read once for
  // the date and the player data.
  SettingsLoad();
  const eng::TaggedFileReader reader(_savePath);
  ReportDamage(reader.Status(), reader.Path().string(), kSaveFile, _saveDamageReported);
  Load(reader);
}

void SaveManager::Load(const eng::TaggedFileReader& reader) {
  _updateDate.Load(reader);
  CustomLoad(_playerData.Saveables(), reader);
}

void SaveManager::SettingsLoad() {
  const eng::KeyValueStore& store = eng::KeyValueStore::Instance();
  ReportDamage(store.Status(), store.Path().string(), kSettingsFile, _settingsDamageReported);
  for (SaveablePropertyBase* saveable : _playerSettingsPreferences.Saveables()) saveable->Load();
  for (SaveablePropertyBase* saveable : _playerSettingsPreferences.CustomSaveables()) saveable->Load();
}

void SaveManager::Load(const SaveableList& saveables) {
  const eng::TaggedFileReader reader(_savePath);
  ReportDamage(reader.Status(), reader.Path().string(), kSaveFile, _saveDamageReported);
  CustomLoad(saveables, reader);
}

void SaveManager::CustomLoad(const SaveableList& saveables, const eng::TaggedFileReader& reader) {
  for (SaveablePropertyBase* saveable : saveables) saveable->Load(reader);
}

// Opens the file anew at each call and, unlike the loads, does not report damage.
bool SaveManager::DataExist(const SaveablePropertyBase& saveable) const {
  const eng::TaggedFileReader reader(_savePath);
  return saveable.Exists(reader);
}

// Each file has its own flag, passed in by the caller, so repeated loads of one damaged file give
// one notice. Other statuses pass silently.
void SaveManager::ReportDamage(eng::LoadStatus status, const std::string& file, const char* what, bool& reported) {
  if (status != eng::LoadStatus::RestoredFromBackup && status != eng::LoadStatus::NoGoodCopy) return;
  if (reported) return;
  reported = true;
  // Picks the grammar too: "Your settings were damaged and have been restored", but "Your saved
  // progress was damaged and has been restored".
  const bool settings = what == kSettingsFile;
  const std::string subject = std::string("Your ") + (settings ? "settings were" : "saved progress was");
  if (status == eng::LoadStatus::RestoredFromBackup) {
    eng::Log::Error("The ", what, " ", file, " was damaged; its last good copy was restored");
    _dataNotice = subject + " damaged and " + (settings ? "have" : "has") + " been restored from the last good copy.";
  } else {
    eng::Log::Error("The ", what, " ", file, " is damaged and has no good copy; starting from defaults");
    _dataNotice = subject + " damaged and could not be restored: starting afresh.";
  }
}
