/*
 * Moves a 64-bit int through stores that lack such a type: as text in the key-value store, as a
 * double in JSON.
 */
#include "progression/SaveableLong.h"

#include "engine/core/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "progression/JsonableData.h"

#include <charconv>

void SaveableLong::InternalSavePref() const { StoreString(_path, std::to_string(Value)); }

void SaveableLong::InternalLoadPref() {
  const std::string text = eng::KeyValueStore::Instance().GetString(_path, std::to_string(Value));
  int64_t parsed = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  // The whole text must be one number in range: "12x" parses as 12 but stops before the end, so it
  // is refused, as are empty text and overflow. Parsing into a local keeps Value intact then.
  if (error != std::errc() || end != text.data() + text.size()) {
    eng::Log::Error("Key-value store: \"", _path, "\" holds \"", text, "\", not a whole number; the value stays ",
                    Value);
    return;
  }
  Value = parsed;
}

void SaveableLong::AddToJsonable(JsonableData& jsonable) const { jsonable.Add(_path, static_cast<double>(Value)); }

void SaveableLong::FromJsonable(const JsonableData& jsonable) { jsonable.TryGet(_path, Value); }
