// The JSON document form of a set of saveable properties: eight lists of {"Key", "Value"} entries,
// written without indentation in the order _strings, _ints, _bools, _doubles, _stringArrays,
// _intArrays, _boolArrays, _doubleArrays, every list present even when empty. Floats and longs
// travel as doubles. Parse() refuses malformed text and entries of the wrong type as a whole, so a
// refused document changes nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct JsonableBase {
  std::string Key;
};
struct JsonableString : JsonableBase {
  std::string Value;
};
struct JsonableInt : JsonableBase {
  int32_t Value = 0;
};
struct JsonableBool : JsonableBase {
  bool Value = false;
};
struct JsonableDouble : JsonableBase {
  double Value = 0;
};
struct JsonableStringArray : JsonableBase {
  std::vector<std::string> Value;
};
struct JsonableIntArray : JsonableBase {
  std::vector<int32_t> Value;
};
struct JsonableBoolArray : JsonableBase {
  std::vector<bool> Value;
};
struct JsonableDoubleArray : JsonableBase {
  std::vector<double> Value;
};

class JsonableData {
 public:
  JsonableData() = default;

  // The document text.
  std::string Json() const;
  // The document in `text`, or nothing with `error` saying what is wrong (not JSON, not an object,
  // a list that is not an array, an entry without a string "Key" or with a "Value" of another
  // type, an int outside 32 bits). Unknown members are ignored; a missing list reads as empty.
  static std::optional<JsonableData> Parse(std::string_view text, std::string& error);

  void Add(std::string key, std::string value);
  void Add(std::string key, const char* value) { Add(std::move(key), std::string(value)); }
  void Add(std::string key, int32_t value);
  void Add(std::string key, bool value);
  void Add(std::string key, double value);
  void Add(std::string key, std::vector<std::string> value);
  void Add(std::string key, std::vector<int32_t> value);
  void Add(std::string key, std::vector<bool> value);
  void Add(std::string key, std::vector<double> value);
  void Add(std::string key, const std::vector<float>& value);    // each element widened
  void Add(std::string key, const std::vector<int64_t>& value);  // each element converted

  // The first entry of the type's list whose key matches: its value and true; otherwise the
  // type's empty value (empty string, 0, false, empty array) and false.
  bool TryGet(std::string_view key, std::string& value) const;
  bool TryGet(std::string_view key, int32_t& value) const;
  bool TryGet(std::string_view key, bool& value) const;
  bool TryGet(std::string_view key, double& value) const;
  bool TryGet(std::string_view key, float& value) const;    // narrowed from the double
  bool TryGet(std::string_view key, int64_t& value) const;  // the double truncated toward zero
  bool TryGet(std::string_view key, std::vector<std::string>& value) const;
  bool TryGet(std::string_view key, std::vector<int32_t>& value) const;
  bool TryGet(std::string_view key, std::vector<bool>& value) const;
  bool TryGet(std::string_view key, std::vector<double>& value) const;
  bool TryGet(std::string_view key, std::vector<float>& value) const;
  bool TryGet(std::string_view key, std::vector<int64_t>& value) const;

  std::vector<JsonableString> _strings;
  std::vector<JsonableInt> _ints;
  std::vector<JsonableBool> _bools;
  std::vector<JsonableDouble> _doubles;
  std::vector<JsonableStringArray> _stringArrays;
  std::vector<JsonableIntArray> _intArrays;
  std::vector<JsonableBoolArray> _boolArrays;
  std::vector<JsonableDoubleArray> _doubleArrays;
};
