// The parsed contents of a tagged file: named, typed values, and the byte layout they are stored
// in. Used by TaggedFile and KeyValueStore; game code goes through those instead.
//
// Layout (little-endian): magic (4 bytes, chosen by the store), format version (u16, 1),
// flags (u16, 0), payload length (u32), payload, CRC-32 (u32) of everything before it.
// Payload: entry count (u32), then per entry in tag order: type (u8), tag length (u16), tag bytes,
// value. Scalars are fixed-size (bool one byte 0/1, floats as their bit pattern); strings and
// arrays carry a u32 count. Any deviation (size, checksum, type byte, bool byte, duplicate or
// unsorted tag, trailing bytes) makes Decode refuse the whole file.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace eng {

// Nine floats stored together in the caller's own order (a character's stats).
using StatsRecord = std::array<float, 9>;

// The index of each type in TaggedValue; also the type byte on disk (never renumber).
enum class TagType : uint8_t {
  Bool, Int, Float, Long, String, BoolArray, IntArray, FloatArray, LongArray, StringArray, Stats,
};

using TaggedValue = std::variant<bool, int32_t, float, int64_t, std::string, std::vector<bool>, std::vector<int32_t>,
                                 std::vector<float>, std::vector<int64_t>, std::vector<std::string>, StatsRecord>;

const char* ToString(TagType type);  // "int", "bool array", ... for log lines

class TaggedContent {
 public:
  static constexpr size_t kMaxTagLength = 0xFFFF;

  bool Has(std::string_view tag) const { return _values.find(tag) != _values.end(); }
  const TaggedValue* Find(std::string_view tag) const;  // null when absent
  std::optional<TagType> TypeOf(std::string_view tag) const;
  size_t Size() const { return _values.size(); }
  bool Empty() const { return _values.empty(); }
  const std::map<std::string, TaggedValue, std::less<>>& Values() const { return _values; }

  // Replaces any earlier value of the tag, whatever its type. Tags must be 1..kMaxTagLength bytes
  // (refused, returning false, otherwise).
  bool Set(std::string_view tag, TaggedValue value);
  bool Erase(std::string_view tag) { return _values.erase(std::string(tag)) > 0; }
  void Clear() { _values.clear(); }
  void MergeFrom(const TaggedContent& newer);  // newer's tags win; other tags stay

  // `magic` must be exactly four bytes; it tells one kind of store file from another.
  std::string Encode(std::string_view magic) const;
  // The contents, or nothing with `why` set when the bytes are not a complete, intact file.
  static std::optional<TaggedContent> Decode(std::string_view bytes, std::string_view magic, std::string& why);

  bool operator==(const TaggedContent&) const = default;

 private:
  std::map<std::string, TaggedValue, std::less<>> _values;
};

}  // namespace eng
