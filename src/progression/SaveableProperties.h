// The typed base of every saveable property: a public Value and the save-file reads and writes,
// which the tagged-file store does for every stored type alike. The kinds in Saveable.h and
// SaveableStatsProperty add the key-value store and JSON forms.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/storage/TaggedFileReader.h"
#include "engine/storage/TaggedFileWriter.h"
#include "progression/SaveablePropertyBase.h"

#include <string>
#include <utility>

template <class T>
class SaveableProperties : public SaveablePropertyBase {
 public:
  SaveableProperties() = default;
  explicit SaveableProperties(std::string path) : SaveablePropertyBase(std::move(path)) {}
  SaveableProperties(std::string path, T defaultValue)
      : SaveablePropertyBase(std::move(path)), Value(std::move(defaultValue)) {}

  T Value{};

  ENG_FIELDS_BASE(SaveablePropertyBase, Value)

 protected:
  void InternalSave(eng::TaggedFileWriter& writer) const override { writer.Write(_path, Value); }
  void InternalLoad(const eng::TaggedFileReader& reader) override { reader.TryRead(_path, Value); }
};
