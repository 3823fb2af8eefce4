// The save manager keeps the player's lasting data on the device: the player data (gold, heroes,
// selected hero, upgrade levels, tutorial flag) as tagged values in the save file "banana.dat",
// and the settings in the key-value store. Created in the first scene and kept across scene
// loads; a later copy destroys itself. Everything else reaches it through Instance().
//
// Writes are rate-limited by a one-second window: a request while the window runs becomes the one
// pending write, done by the frame step once the window has run out (real time: pause and freeze
// do not hold it back). Other records kept in the save file (the run snapshot) join the same
// window through SaveLater. Quitting writes what is pending at once, so nothing asked for is lost.
// A write is taken on the frame (every reader sees it at once) and made durable on the
// background writer: the disk holds it once WaitForWrites() returns, and quitting waits for it.
// A write that failed on the disk is done again once the window has run out.
// A damaged save file is never silently replaced: the storage layer restores the last good copy,
// and this manager logs which file it had to restore or start empty and keeps a notice for the
// player (DataNotice()).
#pragma once

#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/storage/TaggedFileWriter.h"
#include "progression/JsonableData.h"
#include "progression/SaveableAsset.h"
#include "progression/Saveable.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace eng {
class Asset;
class TaggedFileReader;
enum class LoadStatus;
}  // namespace eng

class SaveManager final : public eng::Component {
 public:
  using JsonableData = ::JsonableData;
  using SaveableList = std::vector<SaveablePropertyBase*>;

  // The player data, stored in the save file.
  class PlayerData {
   public:
    PlayerData() { Setup(); }
    // The list points into this record: copies would point into the original.
    PlayerData(const PlayerData&) = delete;
    PlayerData& operator=(const PlayerData&) = delete;

    // Builds Saveables(): Gold, UnlockedCharacters, SelectedCharacter, UpgradeLevels, Tutorial.
    void Setup();
    const SaveableList& Saveables() const { return _saveables; }
    SaveableInt& Gold() { return _gold; }
    SaveableBoolArray& UnlockedCharacters() { return _unlockedCharacters; }
    SaveableInt& SelectedCharacter() { return _selectedCharacter; }
    SaveableIntArray& UpgradeLevels() { return _upgradeLevels; }
    SaveableBool& TutorialPassed() { return _tutorialPassed; }

    std::string GetJson() const;
    // Takes every property from the document (a key missing from it gives the type's empty value)
    // and requests a forced save. Malformed text or a wrong member type is refused with an error
    // logged, changing nothing; returns whether the document was taken.
    bool SetFromJson(const std::string& json);

    ENG_FIELDS(_gold, _unlockedCharacters, _selectedCharacter, _upgradeLevels, _tutorialPassed)

   private:
    SaveableList _saveables;
    SaveableInt _gold{"Gold", 200};
    SaveableBoolArray _unlockedCharacters{"UnlockedCharacters", {}};  // one per playable character
    SaveableInt _selectedCharacter{"SelectedCharacter", 0};
    SaveableIntArray _upgradeLevels{"UpgradeLevels", {}};  // one per upgrade: -1 none, else last step bought
    SaveableBool _tutorialPassed{"Tutorial", false};
  };

  // The settings, stored in the key-value store.
  class Settings {
   public:
    Settings() { Setup(); }
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // Builds Saveables(): Sfx, Music, Shadows, ScreenShake, ScreenShakeLevel, FrameCap,
    // ReducedFlashing.
    void Setup();
    const SaveableList& Saveables() const { return _saveables; }
    // The authored extra settings' properties, in authored order (each made on first use).
    SaveableList CustomSaveables() const;
    SaveableFloat& Sfx() { return _sfx; }
    SaveableFloat& Music() { return _music; }
    SaveableBool& Shadows() { return _shadows; }
    SaveableBool& ScreenShake() { return _screenShake; }
    SaveableInt& ScreenShakeLevel() { return _screenShakeLevel; }
    SaveableInt& FrameCap() { return _frameCap; }
    SaveableBool& ReducedFlashing() { return _reducedFlashing; }

    // How much of an authored camera shake the player sees: 0 off, kLowShake at the low level, 1 full.
    static constexpr float kLowShake = 0.35f;
    float ShakeScale();
    // How strong the full-screen damage flash is: 1, or kSoftFlash under reduced flashing.
    static constexpr float kSoftFlash = 0.3f;
    float FlashScale() { return _reducedFlashing.Value ? kSoftFlash : 1; }
    // Frames per second as stored, or the nearest of the offered caps when the file holds another.
    static constexpr int32_t kFrameCaps[] = {30, 60, 120};
    int32_t FrameCapOrDefault();

    std::string GetJson() const;
    bool SetFromJson(const std::string& json);

    std::vector<eng::AssetRef<SaveableAsset>> _customSaveables;
    ENG_FIELDS(_customSaveables, _sfx, _music, _shadows, _screenShake, _screenShakeLevel, _frameCap, _reducedFlashing)

   private:
    SaveableList _saveables;
    SaveableFloat _sfx{"Sfx", 0.5f};
    SaveableFloat _music{"Music", 0.5f};
    SaveableBool _shadows{"Shadows", true};
    SaveableBool _screenShake{"ScreenShake", true};
    SaveableInt _screenShakeLevel{"ScreenShakeLevel", 2};  // 0 off, 1 low, 2 full
    SaveableInt _frameCap{"FrameCap", 60};                 // frames per second: 30, 60 or 120
    SaveableBool _reducedFlashing{"ReducedFlashing", false};  // softer damage flash, no blinking
  };

  // The player's frame cap, or `fallback` when no save manager runs.
  static int32_t FrameCapOr(int32_t fallback);

  static constexpr const char* _savePath = "banana.dat";
  static constexpr float kSaveRate = 1;  // seconds of the save window

  static SaveManager* Instance() { return _instance; }
  PlayerData& PlayerSettingsData() { return _playerData; }
  Settings& PlayerSettingsPreferences() { return _playerSettingsPreferences; }
  // Local date and time of the last dated save, in ticks of 100 ns since 1 January of year 1.
  int64_t UpdateDate() const { return _updateDate.Value; }
  int64_t LoadDate() const { return _loadDate; }

  void Save(bool force) { SaveInteral(force, true); }
  // A save request: raises OnSaveAttempt; writes at once when no window runs and force is not
  // set, otherwise leaves the write pending (force restarts the window).
  void SaveInteral(bool force, bool date);
  // Loads the settings, then the player data.
  void Load();

  bool DataExist(const SaveablePropertyBase& saveable) const;
  // Reconciles a saved array with the catalogue: `original` (one default per entry) when the file
  // has no such tag; `saved` when the lengths match; else `original`'s length with saved entries
  // where they exist and defaults after them.
  template <class T>
  std::vector<T> NormalizeSaveableArray(const SaveablePropertyBase& saveable, const std::vector<T>& saved,
                                        const std::vector<T>& original) const;

  // Any set of properties, in the save file, at once: no window, events, settings or date.
  void Load(const SaveableList& saveables);
  // Written now, with whatever SaveLater left pending. False only for a refused tag (logged).
  bool Save(const SaveableList& saveables);
  // Taken now, written when the save window runs out (started now when it is idle), together
  // with the other pending writes: a burst of changes costs one file replacement.
  void SaveLater(const SaveableList& saveables);
  void CustomLoad(const SaveableList& saveables, const eng::TaggedFileReader& reader);
  void CustomSave(const SaveableList& saveables, eng::TaggedFileWriter& writer);
  // Inner steps for the player data and the settings.
  void Load(const eng::TaggedFileReader& reader);
  void Save(eng::TaggedFileWriter& writer);  // dated
  void SaveNoDate(eng::TaggedFileWriter& writer);
  void SettingsLoad();
  void SettingsSave();

  // Writes the settings, the player data and whatever SaveLater left pending now, outside the
  // save window, and waits until the disk holds them. Quitting uses it. False when a file could
  // not be written (logged; the write is done again after the window).
  bool WriteNow(bool date);
  // Waits for the background writer; false when a write failed (it is then pending again).
  bool WaitForWrites();

  bool SavePending() const { return _savePending || _later; }
  // Seconds left in the save window; 0 or below when it is idle.
  float SaveWindowLeft() const { return _saveRate; }

  // What the player should be told about the stored data (a damaged save file that was restored
  // from its last good copy, or that could not be restored); empty when all is well. The UI shows
  // it when it lands and then calls AcknowledgeDataNotice().
  // A failed write (a full disk, a read-only folder) is reported once until a write works again.
  const std::string& DataNotice() const { return _dataNotice; }
  void AcknowledgeDataNotice() { _dataNotice.clear(); }

  eng::Event<> OnSave;
  eng::Event<> OnSaveAttempt;

  void Awake() override;
  void Update() override;
  void OnApplicationQuit() override;
  void OnDestroy() override;

  eng::AssetRef<eng::Asset> _setup;  // the settings record; kept, nothing reads it
  bool _autoLoad = true;             // load the stored data when created
  ENG_FIELDS(_playerData, _playerSettingsPreferences, _setup, _autoLoad)

 private:
  bool Write(bool date);
  eng::TaggedFileWriter& Later();
  // Hands what SaveLater left to the writer.
  bool CommitLater();
  // Marks the player data pending again when the writer reports a failed file.
  bool CheckWrites();
  void ReportWriteFailure();
  void ReportDamage(eng::LoadStatus status, const std::string& file, const char* what, bool& reported);

  static constexpr const char* kWriteFailedNotice =
      "Your progress could not be saved: the storage may be full or read-only. The game keeps trying.";
  static inline SaveManager* _instance = nullptr;
  PlayerData _playerData;
  Settings _playerSettingsPreferences;
  SaveableLong _updateDate{"UpdateDate", 0};
  int64_t _loadDate = 0;
  float _saveRate = 0;  // the save window: seconds left
  bool _savePending = false;
  // Tags taken by SaveLater (and the player data while it is written), not yet handed over;
  // made on first use, so that it names the file in the data directory of that moment.
  std::optional<eng::TaggedFileWriter> _later;
  bool _saveDamageReported = false;
  bool _settingsDamageReported = false;
  bool _writeFailureReported = false;  // since the last write that worked
  std::string _dataNotice;
};

template <class T>
std::vector<T> SaveManager::NormalizeSaveableArray(const SaveablePropertyBase& saveable, const std::vector<T>& saved,
                                                   const std::vector<T>& original) const {
  if (!DataExist(saveable)) return original;
  if (saved.size() == original.size()) return saved;
  std::vector<T> result = original;
  for (size_t i = 0; i < result.size() && i < saved.size(); ++i) result[i] = saved[i];
  return result;
}
