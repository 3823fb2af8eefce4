// A saveable property: one stored value with its key ("path") and the knowledge of how to read
// and write it in the three media: the tagged save file (through an open reader or writer), the
// key-value store, and a JsonableData document. A missing tag or key leaves the value as it is.
// The save manager and the run snapshot are lists of these and never touch stored values directly.
#pragma once

#include "engine/assets/Fields.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace eng {
class TaggedFileReader;
class TaggedFileWriter;
}  // namespace eng
class JsonableData;

class SaveablePropertyBase {
 public:
  SaveablePropertyBase() = default;
  explicit SaveablePropertyBase(std::string path) : _path(std::move(path)) {}
  virtual ~SaveablePropertyBase() = default;
  SaveablePropertyBase(const SaveablePropertyBase&) = default;
  SaveablePropertyBase& operator=(const SaveablePropertyBase&) = default;

  const std::string& Path() const { return _path; }
  void SetPath(std::string path) { _path = std::move(path); }

  // --- save file
  bool Exists(const eng::TaggedFileReader& reader) const;
  void Save(eng::TaggedFileWriter& writer) const { InternalSave(writer); }
  // A tag of another type is logged by the reader and leaves the value unchanged.
  void Load(const eng::TaggedFileReader& reader);

  // --- key-value store. False, with an error logged and nothing stored or read, for the kinds the
  // store cannot hold (arrays, stats).
  bool Save() const;
  bool Load();

  // --- JSON
  virtual void AddToJsonable(JsonableData&) const {}
  // A key missing from the document sets the type's empty value (0, false, "", empty array).
  virtual void FromJsonable(const JsonableData&) {}

  ENG_FIELDS(_path)

 protected:
  virtual void InternalSave(eng::TaggedFileWriter&) const {}
  virtual void InternalSavePref() const {}
  virtual void InternalLoad(const eng::TaggedFileReader&) {}
  virtual void InternalLoadPref() {}
  // No kind overrides it: a missing value keeps what the property holds.
  virtual void LoadDefaultValue() {}
  // What the key-value store refuses for this kind ("arrays", "stats"), or null when it is allowed.
  virtual const char* KeyValueRefusal() const { return nullptr; }

  // Key-value writes that leave an identical stored value alone, so that a save whose settings
  // did not change does not rewrite the store's file.
  static void StoreInt(const std::string& key, int32_t value);
  static void StoreFloat(const std::string& key, float value);
  static void StoreString(const std::string& key, const std::string& value);

  std::string _path;

 private:
  bool Refused() const;
};
