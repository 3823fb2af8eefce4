/*
 * Converts eight typed key/value lists to one JSON object and back. Json() passes each list
 * through ListToJson; Parse() passes each through ReadList, which checks the shape of an entry and
 * lets overload resolution pick the ReadValue for its Value type. Add() appends to the list of the
 * value's type, and TryGet() scans that list from the front through Get and Find. Float and 64-bit
 * integer lookups read the double lists and convert on the way out.
 */
#include "progression/JsonableData.h"

#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace {

// Ordered, so that members are written in the order they are added.
using JsonDoc = nlohmann::ordered_json;

// Drops the fraction toward zero, so -2.9 gives -2; NaN has no integer value and becomes 0.
int64_t TruncateToLong(double value) {
  // Out-of-range conversions are undefined behaviour: clamp first.
  constexpr double kTwoTo63 = 9223372036854775808.0;
  if (std::isnan(value)) return 0;
  // 2^63 is one more than the largest int64_t, so equality has to clamp too.
  if (value >= kTwoTo63) return std::numeric_limits<int64_t>::max();
  if (value <= -kTwoTo63) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(value);
}

float NarrowToFloat(double value) {
  constexpr double kMax = std::numeric_limits<float>::max();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  // Casting a finite double beyond float's range is undefined, so 1e39 becomes infinity here; NaN
  // and the infinities skip this test and go through the cast.
  if (std::isfinite(value) && std::fabs(value) > kMax) return value > 0 ? kInf : -kInf;
  return static_cast<float>(value);
}

template <class Entry>
JsonDoc ListToJson(const std::vector<Entry>& list) {
  // A default JsonDoc is null; starting from array() makes an empty list come out as [].
  JsonDoc out = JsonDoc::array();
  for (const Entry& e : list) {
    JsonDoc entry = JsonDoc::object();
    entry["Key"] = e.Key;
    if constexpr (std::is_same_v<decltype(e.Value), const std::vector<bool>>) {
      JsonDoc values = JsonDoc::array();
      for (bool b : e.Value) values.push_back(b);
      entry["Value"] = std::move(values);
    } else {
      entry["Value"] = e.Value;
    }
    out.push_back(std::move(entry));
  }
  return out;
}

// --- reading one value of each list's type; false with `error` set when the JSON type differs.
bool ReadValue(const JsonDoc& j, std::string& out, std::string& error) {
  // The comma operator sets the message first and then yields false as the result; the other
  // readers use the same form.
  if (!j.is_string()) return error = "expected a string", false;
  out = j.get<std::string>();
  return true;
}
bool ReadValue(const JsonDoc& j, int32_t& out, std::string& error) {
  // True for signed and unsigned integers but not for 1.0, which the parser stores as a
  // floating-point number.
  if (!j.is_number_integer()) return error = "expected an integer", false;
  // The parser stores non-negative integers as unsigned, so those are compared as uint64_t:
  // 18446744073709551615 read as int64_t would turn into -1 and pass the range check.
  if (j.is_number_unsigned() ? j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())
                             : (j.get<int64_t>() < std::numeric_limits<int32_t>::min() ||
                                j.get<int64_t>() > std::numeric_limits<int32_t>::max()))
    return error = "integer outside 32 bits", false;
  out = static_cast<int32_t>(j.get<int64_t>());
  return true;
}
bool ReadValue(const JsonDoc& j, bool& out, std::string& error) {
  if (!j.is_boolean()) return error = "expected true or false", false;
  out = j.get<bool>();
  return true;
}
bool ReadValue(const JsonDoc& j, double& out, std::string& error) {
  // Integers count as numbers, so 5 reads as 5.0.
  if (!j.is_number()) return error = "expected a number", false;
  out = j.get<double>();
  return true;
}
template <class T>
bool ReadValue(const JsonDoc& j, std::vector<T>& out, std::string& error) {
  if (!j.is_array()) return error = "expected an array", false;
  out.clear();
  out.reserve(j.size());
  for (size_t i = 0; i < j.size(); ++i) {
    T value{};
    // Puts the position in front of the inner message, for example "element 2: expected an
    // integer".
    if (!ReadValue(j[i], value, error)) return error = "element " + std::to_string(i) + ": " + error, false;
    out.push_back(std::move(value));
  }
  return true;
}

// Appends the entries of one named list to out. On failure out keeps those read before the bad
// entry, so the caller must drop it, as Parse does.
template <class Entry>
bool ReadList(const JsonDoc& root, const char* name, std::vector<Entry>& out, std::string& error) {
  auto it = root.find(name);
  if (it == root.end()) return true;
  const std::string where = std::string("\"") + name + "\"";
  if (!it->is_array()) return error = where + ": expected an array", false;
  for (size_t i = 0; i < it->size(); ++i) {
    const JsonDoc& entry = (*it)[i];
    const std::string at = where + " entry " + std::to_string(i);
    if (!entry.is_object()) return error = at + ": expected an object", false;
    auto key = entry.find("Key");
    if (key == entry.end() || !key->is_string()) return error = at + ": \"Key\" must be a string", false;
    auto value = entry.find("Value");
    if (value == entry.end()) return error = at + ": \"Value\" is missing", false;
    Entry e;
    e.Key = key->get<std::string>();
    std::string why;
    // The reader reports into its own string so that list, index and key can go in front: "_ints"
    // entry 1 ("gold"): "Value": expected an integer.
    if (!ReadValue(*value, e.Value, why)) return error = at + " (\"" + e.Key + "\"): \"Value\": " + why, false;
    out.push_back(std::move(e));
  }
  return true;
}

// The result points into the list and holds until the list changes; null means that no entry has
// the key.
template <class Entry>
const Entry* Find(const std::vector<Entry>& list, std::string_view key) {
  for (const Entry& e : list)
    if (e.Key == key) return &e;
  return nullptr;
}

template <class Entry, class T>
bool Get(const std::vector<Entry>& list, std::string_view key, T& value) {
  if (const Entry* e = Find(list, key)) {
    value = e->Value;
    return true;
  }
  // A miss overwrites the caller's variable, so a default put there beforehand does not survive.
  value = T{};
  return false;
}

}  // namespace

std::string JsonableData::Json() const {
  JsonDoc doc = JsonDoc::object();
  doc["_strings"] = ListToJson(_strings);
  doc["_ints"] = ListToJson(_ints);
  doc["_bools"] = ListToJson(_bools);
  doc["_doubles"] = ListToJson(_doubles);
  doc["_stringArrays"] = ListToJson(_stringArrays);
  doc["_intArrays"] = ListToJson(_intArrays);
  doc["_boolArrays"] = ListToJson(_boolArrays);
  doc["_doubleArrays"] = ListToJson(_doubleArrays);
  // Strings must be UTF-8, or dump() throws. Doubles must be finite to be read back: NaN and
  // infinity are written as null, which the double reader refuses.
  return doc.dump();
}

std::optional<JsonableData> JsonableData::Parse(std::string_view text, std::string& error) {
  // The null callback and false turn exceptions off: malformed text gives a discarded value
  // instead of a throw.
  JsonDoc root = JsonDoc::parse(text.begin(), text.end(), nullptr, false);
  if (root.is_discarded()) {
    error = "not valid JSON";
    return std::nullopt;
  }
  if (!root.is_object()) {
    error = "expected a JSON object";
    return std::nullopt;
  }
  JsonableData data;
  // The chain stops at the first list that fails, so error describes that one, and the partly
  // filled local is dropped.
  const bool ok = ReadList(root, "_strings", data._strings, error) && ReadList(root, "_ints", data._ints, error) &&
                  ReadList(root, "_bools", data._bools, error) && ReadList(root, "_doubles", data._doubles, error) &&
                  ReadList(root, "_stringArrays", data._stringArrays, error) &&
                  ReadList(root, "_intArrays", data._intArrays, error) &&
                  ReadList(root, "_boolArrays", data._boolArrays, error) &&
                  ReadList(root, "_doubleArrays", data._doubleArrays, error);
  if (!ok) return std::nullopt;
  return data;
}

// The inner braces fill the JsonableBase part, the outer ones the Value. The key is not looked up
// first: adding it twice leaves two entries, and lookups return the older.
void JsonableData::Add(std::string key, std::string value) { _strings.push_back({{std::move(key)}, std::move(value)}); }
void JsonableData::Add(std::string key, int32_t value) { _ints.push_back({{std::move(key)}, value}); }
// A string literal converts to bool more readily than to std::string; the const char* overload in
// the header keeps literals from landing here.
void JsonableData::Add(std::string key, bool value) { _bools.push_back({{std::move(key)}, value}); }
void JsonableData::Add(std::string key, double value) { _doubles.push_back({{std::move(key)}, value}); }
void JsonableData::Add(std::string key, std::vector<std::string> value) {
  _stringArrays.push_back({{std::move(key)}, std::move(value)});
}
void JsonableData::Add(std::string key, std::vector<int32_t> value) {
  _intArrays.push_back({{std::move(key)}, std::move(value)});
}
void JsonableData::Add(std::string key, std::vector<bool> value) {
  _boolArrays.push_back({{std::move(key)}, std::move(value)});
}
void JsonableData::Add(std::string key, std::vector<double> value) {
  _doubleArrays.push_back({{std::move(key)}, std::move(value)});
}
void JsonableData::Add(std::string key, const std::vector<float>& value) {
  Add(std::move(key), std::vector<double>(value.begin(), value.end()));
}
void JsonableData::Add(std::string key, const std::vector<int64_t>& value) {
  // A double cannot hold every integer above 2^53: 9007199254740993 is stored as 9007199254740992.
  std::vector<double> converted;
  converted.reserve(value.size());
  for (int64_t v : value) converted.push_back(static_cast<double>(v));
  Add(std::move(key), std::move(converted));
}

bool JsonableData::TryGet(std::string_view key, std::string& value) const { return Get(_strings, key, value); }
bool JsonableData::TryGet(std::string_view key, int32_t& value) const { return Get(_ints, key, value); }
bool JsonableData::TryGet(std::string_view key, bool& value) const { return Get(_bools, key, value); }
bool JsonableData::TryGet(std::string_view key, double& value) const { return Get(_doubles, key, value); }

bool JsonableData::TryGet(std::string_view key, float& value) const {
  double d = 0;
  const bool found = TryGet(key, d);
  value = NarrowToFloat(d);
  return found;
}

// Looks in _doubles, not _ints, so a value added as int32_t is not found under this type.
bool JsonableData::TryGet(std::string_view key, int64_t& value) const {
  double d = 0;
  const bool found = TryGet(key, d);
  value = TruncateToLong(d);
  if (found) eng::Log::Info("Found: ", key, " : ", value);
  return found;
}

bool JsonableData::TryGet(std::string_view key, std::vector<std::string>& value) const {
  return Get(_stringArrays, key, value);
}
bool JsonableData::TryGet(std::string_view key, std::vector<int32_t>& value) const {
  return Get(_intArrays, key, value);
}
bool JsonableData::TryGet(std::string_view key, std::vector<bool>& value) const { return Get(_boolArrays, key, value); }
bool JsonableData::TryGet(std::string_view key, std::vector<double>& value) const {
  return Get(_doubleArrays, key, value);
}

bool JsonableData::TryGet(std::string_view key, std::vector<float>& value) const {
  std::vector<double> d;
  const bool found = TryGet(key, d);
  value.clear();
  for (double v : d) value.push_back(NarrowToFloat(v));
  return found;
}

bool JsonableData::TryGet(std::string_view key, std::vector<int64_t>& value) const {
  std::vector<double> d;
  const bool found = TryGet(key, d);
  // Cleared even on a miss, so old elements of the caller's vector never remain.
  value.clear();
  for (double v : d) value.push_back(TruncateToLong(v));
  return found;
}
