/*
 * Tests a map of maps: indexing by the first key creates a missing inner map, while ContainsKey
 * only looks.
 */
#include "core/tools/MultiKeyDictionary.h"

#include <gtest/gtest.h>

#include <string>

namespace Bravik::Tools {
namespace {

TEST(MultiKeyDictionaryTest, ContainsKeyNeedsBothKeysAndCreatesNothing) {
  MultiKeyDictionary<int, std::string, float> dictionary;
  EXPECT_FALSE(dictionary.ContainsKey(1, "a"));
  EXPECT_FALSE(dictionary.ContainsKey(1));  // the query made no inner map

  dictionary[1]["a"] = 2.5f;
  EXPECT_TRUE(dictionary.ContainsKey(1, "a"));
  EXPECT_FALSE(dictionary.ContainsKey(1, "b"));
  EXPECT_FALSE(dictionary.ContainsKey(2, "a"));
  EXPECT_FLOAT_EQ(dictionary[1]["a"], 2.5f);
}

TEST(MultiKeyDictionaryTest, FirstAccessCreatesAnEmptyInnerMap) {
  MultiKeyDictionary<int, int, int> dictionary;
  EXPECT_TRUE(dictionary[7].empty());
  // Reading dictionary[7] above was enough to create the entry, though no second key exists in it
  // yet.
  EXPECT_TRUE(dictionary.ContainsKey(7));
  EXPECT_FALSE(dictionary.ContainsKey(7, 0));
  dictionary[7][3] = 9;
  dictionary[7][4] = 10;
  EXPECT_EQ(dictionary[7].size(), 2u);  // the same inner map on later accesses
  // Count goes by first keys, so the two values stored under 7 count once.
  EXPECT_EQ(dictionary.Count(), 1u);
}

}  // namespace
}  // namespace Bravik::Tools
