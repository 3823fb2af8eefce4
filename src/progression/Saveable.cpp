/*
 * Converts one stored value to and from the key-value store and JSON, with the form chosen from
 * the value's type at compile time. Each branch of the key-value save has a matching branch in the
 * load, and the two must change together. Key-value loads hand the current value over as the
 * fallback for a missing key.
 */
#include "progression/Saveable.h"

#include "engine/core/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "progression/JsonableData.h"

#include <charconv>
#include <type_traits>

namespace {

// Everything outside these five scalar types counts as an array, so a new scalar type left out
// here would be refused by the key-value store.
template <class T>
constexpr bool kIsArray = !std::is_same_v<T, bool> && !std::is_same_v<T, int32_t> && !std::is_same_v<T, int64_t> &&
                          !std::is_same_v<T, float> && !std::is_same_v<T, std::string>;

}  // namespace

template <class T>
void Saveable<T>::AddToJsonable(JsonableData& jsonable) const {
  if constexpr (std::is_same_v<T, float> || std::is_same_v<T, int64_t>) {
    // A double holds whole numbers exactly only up to 2^53, so 9007199254740993 is written as
    // 9007199254740992.
    jsonable.Add(this->_path, static_cast<double>(this->Value));
  } else {
    jsonable.Add(this->_path, this->Value);
  }
}

template <class T>
void Saveable<T>::FromJsonable(const JsonableData& jsonable) {
  jsonable.TryGet(this->_path, this->Value);
}

template <class T>
const char* Saveable<T>::KeyValueRefusal() const {
  return kIsArray<T> ? "arrays" : nullptr;
}

template <class T>
void Saveable<T>::InternalSavePref() const {
  const std::string& key = this->_path;
  const T& value = this->Value;
  if constexpr (std::is_same_v<T, bool>) {
    this->StoreInt(key, value ? 1 : 0);
  } else if constexpr (std::is_same_v<T, int32_t>) {
    this->StoreInt(key, value);
  } else if constexpr (std::is_same_v<T, int64_t>) {
    this->StoreString(key, std::to_string(value));
  } else if constexpr (std::is_same_v<T, float>) {
    this->StoreFloat(key, value);
  } else if constexpr (std::is_same_v<T, std::string>) {
    this->StoreString(key, value);
  }
}

template <class T>
void Saveable<T>::InternalLoadPref() {
  const std::string& key = this->_path;
  T& value = this->Value;
  auto& store = eng::KeyValueStore::Instance();
  if constexpr (std::is_same_v<T, bool>) {
    value = store.GetInt(key, value ? 1 : 0) != 0;
  } else if constexpr (std::is_same_v<T, int32_t>) {
    value = store.GetInt(key, value);
  } else if constexpr (std::is_same_v<T, int64_t>) {
    const std::string text = store.GetString(key, std::to_string(value));
    int64_t parsed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // The end check rejects trailing text: "12x" parses as 12 but stops before the x. Empty or
    // out-of-range text sets the error instead.
    if (error != std::errc() || end != text.data() + text.size()) {
      eng::Log::Error("Key-value store: \"", key, "\" holds \"", text, "\", not a whole number; the value stays ", value);
      return;
    }
    value = parsed;
  } else if constexpr (std::is_same_v<T, float>) {
    value = store.GetFloat(key, value);
  } else if constexpr (std::is_same_v<T, std::string>) {
    value = store.GetString(key, value);
  }
}

// The members are defined only in this file, so a type without a line here fails to link.
template class Saveable<bool>;
template class Saveable<int32_t>;
template class Saveable<int64_t>;
template class Saveable<float>;
template class Saveable<std::string>;
template class Saveable<std::vector<bool>>;
template class Saveable<std::vector<int32_t>>;
template class Saveable<std::vector<int64_t>>;
template class Saveable<std::vector<float>>;
