/*
 * Turns a set of tagged, typed values into a checksummed byte string and back. Encode writes a
 * header, a payload of counted entries and a CRC-32 over both; Decode checks them from the outside
 * in and returns content only when the whole input is accounted for. ByteWriter and ByteReader
 * mirror each other, so a change to one needs its counterpart in the other. The variant index is
 * the type byte on disk, which makes the order of TaggedValue's alternatives part of the format.
 */
#include "engine/storage/TaggedContent.h"

#include <bit>

#include "engine/storage/Crc32.h"

namespace eng {
namespace {

constexpr uint16_t kFormatVersion = 1;
constexpr size_t kHeaderSize = 12;  // magic, version, flags, payload length
constexpr size_t kTrailerSize = 4;  // CRC-32

class ByteWriter {
 public:
  explicit ByteWriter(std::string& out) : _out(out) {}
  void U8(uint8_t v) { _out.push_back(static_cast<char>(v)); }
  void U16(uint16_t v) { Fixed(v, 2); }
  void U32(uint32_t v) { Fixed(v, 4); }
  void U64(uint64_t v) { Fixed(v, 8); }
  void Bytes(std::string_view bytes) { _out.append(bytes); }
  void Text(std::string_view text) {
    U32(static_cast<uint32_t>(text.size()));
    Bytes(text);
  }
  void Value(bool v) { U8(v ? 1 : 0); }
  void Value(int32_t v) { U32(static_cast<uint32_t>(v)); }
  // Stores the exact bits, so negative zero and NaN patterns are kept.
  void Value(float v) { U32(std::bit_cast<uint32_t>(v)); }
  void Value(int64_t v) { U64(static_cast<uint64_t>(v)); }
  void Value(const std::string& v) { Text(v); }
  // No count is written, so the reader relies on StatsRecord holding the same number of floats.
  void Value(const StatsRecord& v) {
    for (float f : v) Value(f);
  }
  template <class T> void Value(const std::vector<T>& items) {
    U32(static_cast<uint32_t>(items.size()));
    for (const auto& item : items) Value(static_cast<const T&>(item));
  }
  // Chosen over the template for this type, with the same layout: three flags take 4 + 3 = 7
  // bytes.
  void Value(const std::vector<bool>& items) {
    U32(static_cast<uint32_t>(items.size()));
    for (bool item : items) Value(item);
  }

 private:
  // Writes the low byte first whatever the machine's byte order: U16(0x0102) gives 02 01.
  void Fixed(uint64_t v, int size) {
    for (int i = 0; i < size; ++i) _out.push_back(static_cast<char>((v >> (8 * i)) & 0xFFu));
  }
  std::string& _out;
};

// Bounds-checked reading: every read fails once the bytes run out, and the caller gives up.
class ByteReader {
 public:
  explicit ByteReader(std::string_view bytes) : _bytes(bytes) {}
  size_t Remaining() const { return _bytes.size() - _at; }
  size_t Offset() const { return _at; }
  bool U8(uint8_t& v) { return Fixed(v, 1); }
  bool U16(uint16_t& v) { return Fixed(v, 2); }
  bool U32(uint32_t& v) { return Fixed(v, 4); }
  bool U64(uint64_t& v) { return Fixed(v, 8); }
  // The view points into the input, which must outlive it. A failed read does not move the
  // position.
  bool Bytes(size_t n, std::string_view& out) {
    if (Remaining() < n) return false;
    out = _bytes.substr(_at, n);
    _at += n;
    return true;
  }
  bool Value(bool& v) {
    uint8_t b = 0;
    // Only 0 and 1 are accepted, the two values the writer produces.
    if (!U8(b) || b > 1) return false;
    v = b == 1;
    return true;
  }
  bool Value(int32_t& v) {
    uint32_t u = 0;
    if (!U32(u)) return false;
    v = static_cast<int32_t>(u);
    return true;
  }
  bool Value(float& v) {
    uint32_t u = 0;
    if (!U32(u)) return false;
    v = std::bit_cast<float>(u);
    return true;
  }
  bool Value(int64_t& v) {
    uint64_t u = 0;
    if (!U64(u)) return false;
    v = static_cast<int64_t>(u);
    return true;
  }
  bool Value(std::string& v) {
    uint32_t n = 0;
    std::string_view text;
    if (!U32(n) || !Bytes(n, text)) return false;
    v.assign(text);
    return true;
  }
  bool Value(StatsRecord& v) {
    for (float& f : v)
      if (!Value(f)) return false;
    return true;
  }
  template <class T> bool Value(std::vector<T>& items) {
    uint32_t n = 0;
    // Every element takes at least one byte (four for counts), so a count beyond the remaining
    // bytes is damage; checking it first keeps a flipped count from reserving gigabytes.
    if (!U32(n) || n > Remaining()) return false;
    items.resize(n);
    for (size_t i = 0; i < n; ++i) {
      // Reads into a local because an element of std::vector<bool> is a proxy that cannot bind to
      // bool&.
      T item{};
      if (!Value(item)) return false;
      items[i] = std::move(item);
    }
    return true;
  }

 private:
  template <class T> bool Fixed(T& v, int size) {
    if (Remaining() < static_cast<size_t>(size)) return false;
    uint64_t r = 0;
    // The cast to uint8_t matters where char is signed: byte 0x80 would otherwise widen with all
    // its upper bits set and spoil the other bytes.
    for (int i = 0; i < size; ++i) r |= static_cast<uint64_t>(static_cast<uint8_t>(_bytes[_at + i])) << (8 * i);
    _at += static_cast<size_t>(size);
    v = static_cast<T>(r);
    return true;
  }
  std::string_view _bytes;
  size_t _at = 0;
};

template <size_t I = 0> bool ReadAlternative(ByteReader& in, size_t index, TaggedValue& out) {
  if constexpr (I < std::variant_size_v<TaggedValue>) {
    if (index != I) return ReadAlternative<I + 1>(in, index, out);
    std::variant_alternative_t<I, TaggedValue> value{};
    if (!in.Value(value)) return false;
    out.emplace<I>(std::move(value));
    return true;
  } else {
    return false;
  }
}

}  // namespace

const char* ToString(TagType type) {
  switch (type) {
    case TagType::Bool: return "bool";
    case TagType::Int: return "int";
    case TagType::Float: return "float";
    case TagType::Long: return "long";
    case TagType::String: return "string";
    case TagType::BoolArray: return "bool array";
    case TagType::IntArray: return "int array";
    case TagType::FloatArray: return "float array";
    case TagType::LongArray: return "long array";
    case TagType::StringArray: return "string array";
    case TagType::Stats: return "stats record";
  }
  return "unknown";
}

const TaggedValue* TaggedContent::Find(std::string_view tag) const {
  auto it = _values.find(tag);
  return it == _values.end() ? nullptr : &it->second;
}

std::optional<TagType> TaggedContent::TypeOf(std::string_view tag) const {
  const auto* value = Find(tag);
  if (!value) return std::nullopt;
  return static_cast<TagType>(value->index());
}

bool TaggedContent::Set(std::string_view tag, TaggedValue value) {
  if (tag.empty() || tag.size() > kMaxTagLength) return false;
  // Looks up first so that a std::string is built only for a new tag.
  auto it = _values.find(tag);
  if (it == _values.end())
    _values.emplace(std::string(tag), std::move(value));
  else
    it->second = std::move(value);
  return true;
}

void TaggedContent::MergeFrom(const TaggedContent& newer) {
  // Tags found only in this object stay; for tags in both, the newer value and its type win.
  for (const auto& [tag, value] : newer._values) _values.insert_or_assign(tag, value);
}

std::string TaggedContent::Encode(std::string_view magic) const {
  std::string payload;
  ByteWriter body(payload);
  body.U32(static_cast<uint32_t>(_values.size()));
  // The iteration order becomes the file order, and Decode accepts only strictly ascending tags.
  for (const auto& [tag, value] : _values) {
    body.U8(static_cast<uint8_t>(value.index()));
    // The length has two bytes on disk, so kMaxTagLength, enforced by Set, must not exceed 65535.
    body.U16(static_cast<uint16_t>(tag.size()));
    body.Bytes(tag);
    std::visit([&](const auto& v) { body.Value(v); }, value);
  }

  std::string file;
  file.reserve(kHeaderSize + payload.size() + kTrailerSize);
  ByteWriter out(file);
  // Decode compares the four stored bytes with the whole magic it is given, so a magic has to be
  // exactly four bytes long to be read back.
  out.Bytes(magic.substr(0, 4));
  out.U16(kFormatVersion);
  out.U16(0);
  out.U32(static_cast<uint32_t>(payload.size()));
  out.Bytes(payload);
  // The checksum is computed before its own bytes are appended, so it covers the header and
  // payload only.
  out.U32(Crc32(file));
  return file;
}

std::optional<TaggedContent> TaggedContent::Decode(std::string_view bytes, std::string_view magic, std::string& why) {
  auto fail = [&why](std::string text) -> std::optional<TaggedContent> {
    why = std::move(text);
    return std::nullopt;
  };
  // With at least 16 bytes present, the four header reads below cannot fail, so their results are
  // not tested.
  if (bytes.size() < kHeaderSize + kTrailerSize) return fail("truncated to " + std::to_string(bytes.size()) + " bytes");
  ByteReader header(bytes);
  std::string_view fileMagic;
  uint16_t version = 0, flags = 0;
  uint32_t length = 0;
  header.Bytes(4, fileMagic);
  header.U16(version);
  header.U16(flags);
  header.U32(length);
  // Tested before size and checksum, so a file of another kind is reported as such rather than as
  // damaged.
  if (fileMagic != magic) return fail("not a file of this kind");
  // One int under the tag "hp" makes a payload of 4 + 1 + 2 + 2 + 4 = 13 bytes, so 12 + 13 + 4 =
  // 29 are expected. Extra bytes at the end fail as surely as missing ones.
  const size_t expected = kHeaderSize + static_cast<size_t>(length) + kTrailerSize;
  if (bytes.size() != expected)
    return fail("size " + std::to_string(bytes.size()) + " bytes, expected " + std::to_string(expected));
  uint32_t stored = 0;
  ByteReader trailer(bytes.substr(expected - kTrailerSize));
  trailer.U32(stored);
  // Comes before the version and flags tests, so a flipped bit in those fields is reported as
  // damage, not as an unsupported format.
  if (Crc32(bytes.substr(0, expected - kTrailerSize)) != stored) return fail("checksum mismatch");
  if (version != kFormatVersion) return fail("unsupported format version " + std::to_string(version));
  if (flags != 0) return fail("unknown flags");

  ByteReader in(bytes.substr(kHeaderSize, length));
  // Offset() counts from the start of the payload, so the header size is added to give a position
  // in the file.
  auto malformed = [&] { return fail("malformed entry at byte " + std::to_string(kHeaderSize + in.Offset())); };
  uint32_t count = 0;
  if (!in.U32(count)) return malformed();
  TaggedContent content;
  std::string_view previous;
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t type = 0;
    uint16_t tagLength = 0;
    std::string_view tag;
    if (!in.U8(type) || !in.U16(tagLength) || tagLength == 0 || !in.Bytes(tagLength, tag)) return malformed();
    // Strictly ascending order also rules out repeats, so the emplace below does not meet an
    // existing tag. previous is a view into bytes and stays valid between rounds.
    if (i > 0 && !(previous < tag)) return fail("tags out of order or repeated at \"" + std::string(tag) + "\"");
    TaggedValue value;
    if (!ReadAlternative(in, type, value)) return malformed();
    content._values.emplace(std::string(tag), std::move(value));
    previous = tag;
  }
  // Bytes left after the last counted entry mean that the count and the payload disagree.
  if (in.Remaining() != 0) return malformed();
  return content;
}

}  // namespace eng
