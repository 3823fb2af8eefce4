/*
 * Decides for every kind of property whether a load takes the stored value or the default, and
 * whether the key-value store accepts the kind at all. The typed classes supply the actual reads
 * and writes through the Internal methods.
 */
#include "progression/SaveablePropertyBase.h"

#include "engine/core/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/TaggedFileReader.h"

bool SaveablePropertyBase::Exists(const eng::TaggedFileReader& reader) const { return reader.HasTag(_path); }

void SaveablePropertyBase::Load(const eng::TaggedFileReader& reader) {
  if (Exists(reader)) {
    InternalLoad(reader);
  } else {
    LoadDefaultValue();
  }
}

bool SaveablePropertyBase::Refused() const {
  const char* what = KeyValueRefusal();
  if (!what) return false;
  eng::Log::Error("Not supported: ", what, " cannot be saved to the key-value store (key \"", _path, "\")");
  return true;
}

// True means the value was handed to the store, which still has to be told to write its file.
bool SaveablePropertyBase::Save() const {
  if (Refused()) return false;
  InternalSavePref();
  return true;
}

bool SaveablePropertyBase::Load() {
  if (Refused()) return false;
  if (eng::KeyValueStore::Instance().HasKey(_path)) {
    InternalLoadPref();
  } else {
    LoadDefaultValue();
  }
  return true;
}

// Each check reads with a fallback that differs from the value, so a key of another type is rewritten.
void SaveablePropertyBase::StoreInt(const std::string& key, int32_t value) {
  auto& store = eng::KeyValueStore::Instance();
  // An unchanged value is not set again. Flipping the lowest bit gives a different number for any
  // value without overflow: 7 is checked with 6.
  if (store.HasKey(key) && store.GetInt(key, value ^ 1) == value) return;
  store.SetInt(key, value);
}

void SaveablePropertyBase::StoreFloat(const std::string& key, float value) {
  auto& store = eng::KeyValueStore::Instance();
  // Zero needs its own fallback, since -0 compares equal to 0.
  if (store.HasKey(key) && store.GetFloat(key, value == 0 ? 1.0f : -value) == value) return;
  store.SetFloat(key, value);
}

void SaveablePropertyBase::StoreString(const std::string& key, const std::string& value) {
  auto& store = eng::KeyValueStore::Instance();
  // The added character makes the fallback longer than the value, so the two can never match.
  if (store.HasKey(key) && store.GetString(key, value + '\x01') == value) return;
  store.SetString(key, value);
}
