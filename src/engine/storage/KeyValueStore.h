// The persistent key-value store: ints, floats and strings by key, for settings and small flags.
// Values live in memory; Save() writes them all to one checksummed file in the data directory,
// atomically, keeping the last good copy (see AtomicFile). A damaged file is logged (naming it),
// kept aside and the last good copy loaded; it is never silently emptied. Nothing reaches the disk
// without Save(): the app calls Instance().Save() after a settings change and when it quits.
// Main thread only; opening a store and Save() first wait for the background writer.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/storage/AtomicFile.h"
#include "engine/storage/TaggedContent.h"

namespace eng {

class KeyValueStore {
 public:
  static constexpr std::string_view kDefaultName = "preferences.kv";

  // Loads `name` from the data directory now. A refused name is logged; the store then works in
  // memory only and Save() fails.
  explicit KeyValueStore(std::string_view name = kDefaultName);

  // The process-wide store, kDefaultName in the current data directory. When the data directory
  // has changed since it was opened, unsaved changes are saved to the old one and the store is
  // reopened from the new one.
  static KeyValueStore& Instance();

  // Ok, Missing (first start), RestoredFromBackup or NoGoodCopy (started empty), from the load.
  LoadStatus Status() const { return _status; }
  const std::filesystem::path& Path() const { return _path; }

  // Setting a key replaces its value and its type. Empty keys and keys over 65535 bytes are
  // refused (logged).
  void SetInt(std::string_view key, int32_t value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);

  // The stored value, or `fallback` when the key is missing or holds another type (a warning is
  // logged then: an int is never read as a float or the other way round).
  int32_t GetInt(std::string_view key, int32_t fallback = 0) const;
  float GetFloat(std::string_view key, float fallback = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view fallback = {}) const;

  bool HasKey(std::string_view key) const { return _values.Has(key); }  // whatever its type
  void DeleteKey(std::string_view key);
  void DeleteAll();  // empties the store in memory; the file changes at the next Save()

  // Writes every value when something changed since the last load or save; true when the file
  // holds the store afterwards. On failure (logged) the changes stay unsaved for a retry.
  bool Save();
  // The same, with the write and its fsyncs on the background writer (see BackgroundWriter),
  // which reports a failure; the owner then changes and saves again. False only when the name
  // was refused.
  bool SaveInBackground();
  bool HasUnsavedChanges() const { return _dirty; }

 private:
  void Set(std::string_view key, TaggedValue value);
  bool Refused() const;  // logs when it is
  template <class T> const T* Lookup(std::string_view key, TagType asked) const;

  std::filesystem::path _path;
  TaggedContent _values;
  LoadStatus _status = LoadStatus::Missing;
  bool _refused = false;
  bool _dirty = false;
};

}  // namespace eng
