/*
 * Checks how TaggedContent turns typed tags into bytes and back. One helper builds content holding
 * values at the edge of many kinds; the tests encode it under a four-letter magic, decode it, and
 * compare. The refusal tests take a good encoding, change bytes at known offsets and expect Decode
 * to return nothing. Since the last four bytes are a checksum over all before them, a test aimed
 * at the payload must recompute that checksum after its change, or the checksum alone would cause
 * the refusal.
 */
#include "engine/storage/TaggedContent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/storage/Crc32.h"

namespace eng {
namespace {

constexpr std::string_view kMagic = "TEST";

TaggedContent EveryKind() {
  TaggedContent content;
  content.Set("bool", true);
  content.Set("int", std::numeric_limits<int32_t>::min());
  content.Set("float", -0.0f);
  content.Set("long", std::numeric_limits<int64_t>::max());
  // The length is given because a plain literal would end at the NUL and store just "with".
  content.Set("string", std::string("with\0nul", 8));
  content.Set("empty string", std::string());
  content.Set("bools", std::vector<bool>{true, false, true});
  content.Set("ints", std::vector<int32_t>{-1, 0, 7});
  content.Set("floats", std::vector<float>{1.5f, std::numeric_limits<float>::infinity()});
  content.Set("longs", std::vector<int64_t>{std::numeric_limits<int64_t>::min(), 3});
  content.Set("strings", std::vector<std::string>{"", "b", std::string(300, 'x')});
  content.Set("empty ints", std::vector<int32_t>{});
  content.Set("empty bools", std::vector<bool>{});
  content.Set("empty strings", std::vector<std::string>{});
  content.Set("stats", StatsRecord{1, 2, 3, 4, 5, 6, 7, 8, 9});
  return content;
}

// Rewrites the checksum so a test can reach the payload checks behind it.
std::string Reseal(std::string bytes) {
  // The checksum covers all bytes but the last four and is stored low byte first: 0xCBF43926 would
  // become 26 39 F4 CB.
  const uint32_t crc = Crc32(std::string_view(bytes).substr(0, bytes.size() - 4));
  for (int i = 0; i < 4; ++i) bytes[bytes.size() - 4 + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
  return bytes;
}

TEST(Crc32, KnownValue) { EXPECT_EQ(Crc32("123456789"), 0xCBF43926u); }

TEST(TaggedContent, EveryKindRoundTrips) {
  const auto content = EveryKind();
  std::string why;
  const auto decoded = TaggedContent::Decode(content.Encode(kMagic), kMagic, why);
  ASSERT_TRUE(decoded) << why;
  EXPECT_EQ(*decoded, content);
  // Float comparison calls -0.0f and 0.0f equal, so the sign is checked on its own.
  EXPECT_TRUE(std::signbit(std::get<float>(*decoded->Find("float"))));
}

TEST(TaggedContent, NanKeepsItsBits) {
  TaggedContent content;
  content.Set("nan", std::numeric_limits<float>::quiet_NaN());
  std::string why;
  const auto decoded = TaggedContent::Decode(content.Encode(kMagic), kMagic, why);
  ASSERT_TRUE(decoded);
  // NaN is not equal to itself, so the value is tested with isnan.
  EXPECT_TRUE(std::isnan(std::get<float>(*decoded->Find("nan"))));
}

TEST(TaggedContent, SetReplacesWhateverTypeAndRefusesBadTags) {
  TaggedContent content;
  EXPECT_TRUE(content.Set("a", 1));
  EXPECT_TRUE(content.Set("a", std::string("text")));
  EXPECT_EQ(content.TypeOf("a"), TagType::String);
  EXPECT_FALSE(content.Set("", 1));
  EXPECT_FALSE(content.Set(std::string(TaggedContent::kMaxTagLength + 1, 't'), 1));
  EXPECT_TRUE(content.Set(std::string(TaggedContent::kMaxTagLength, 't'), 1));
}

TEST(TaggedContent, EveryFlippedBitIsDetected) {
  const std::string good = EveryKind().Encode(kMagic);
  for (size_t at = 0; at < good.size(); ++at) {
    for (int bit = 0; bit < 8; ++bit) {
      std::string bad = good;
      bad[at] = static_cast<char>(bad[at] ^ (1 << bit));
      std::string why;
      EXPECT_FALSE(TaggedContent::Decode(bad, kMagic, why)) << "byte " << at << " bit " << bit;
      EXPECT_FALSE(why.empty());
    }
  }
}

TEST(TaggedContent, EveryTruncationAndExtensionIsDetected) {
  const std::string good = EveryKind().Encode(kMagic);
  std::string why;
  // Starts at zero, so inputs too short to hold even a checksum are tried as well.
  for (size_t size = 0; size < good.size(); ++size)
    EXPECT_FALSE(TaggedContent::Decode(good.substr(0, size), kMagic, why)) << "size " << size;
  EXPECT_FALSE(TaggedContent::Decode(good + '\0', kMagic, why));
}

TEST(TaggedContent, AnotherKindOfFileIsRefused) {
  std::string why;
  EXPECT_FALSE(TaggedContent::Decode(EveryKind().Encode("OTHR"), kMagic, why));
  // The file is sound apart from its magic, so the reason must name the kind and not report
  // damage.
  EXPECT_EQ(why, "not a file of this kind");
}

// Payload faults behind a valid checksum: a writer bug or a future format must not be misread.
TEST(TaggedContent, MalformedPayloadsAreRefused) {
  TaggedContent one;
  one.Set("b", true);
  const std::string base = one.Encode(kMagic);  // header 12, count 4, type, tag length 2, "b", value
  // Twelve header and four count bytes put the type at 16; one type byte, two length bytes and "b"
  // then put the value at 20.
  constexpr size_t kType = 16, kValue = 20;
  struct Case {
    const char* what;
    size_t at;
    char byte;
  } cases[] = {
      {"bool byte 2", kValue, 2},
      {"unknown type", kType, 11},
      {"format version 2", 4, 2},
      {"flags set", 6, 1},
      {"entry count too high", 12, 2},
      {"zero tag length", 17, 0},
  };
  for (const auto& c : cases) {
    std::string bad = base;
    bad[c.at] = c.byte;
    std::string why;
    EXPECT_FALSE(TaggedContent::Decode(Reseal(bad), kMagic, why)) << c.what;
  }
}

TEST(TaggedContent, HugeArrayCountIsRefusedWithoutAllocating) {
  TaggedContent one;
  one.Set("a", std::vector<int64_t>{1});
  std::string bad = one.Encode(kMagic);
  const size_t count = 12 + 4 + 1 + 2 + 1;
  // The element count becomes 4294967295, which at 8 bytes each would be about 32 GiB, while the
  // data holds one element. The count has to be refused before it sizes a vector.
  for (int i = 0; i < 4; ++i) bad[count + i] = '\xFF';
  std::string why;
  EXPECT_FALSE(TaggedContent::Decode(Reseal(bad), kMagic, why));
}

TEST(TaggedContent, RepeatedOrUnsortedTagsAreRefused) {
  TaggedContent two;
  two.Set("a", 1);
  two.Set("b", 2);
  std::string bad = two.Encode(kMagic);
  // The first entry spans bytes 16 to 23, the second has its type at 24 and length at 25, so its
  // tag is byte 27. Turning "b" into "a" repeats the first tag.
  const size_t secondTag = 12 + 4 + (1 + 2 + 1 + 4) + 1 + 2;
  bad[secondTag] = 'a';
  std::string why;
  EXPECT_FALSE(TaggedContent::Decode(Reseal(bad), kMagic, why));
  EXPECT_NE(why.find("repeated"), std::string::npos);
}

}  // namespace
}  // namespace eng
