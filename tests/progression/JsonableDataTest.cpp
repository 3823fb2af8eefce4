/*
 * Checks a document of typed key-value entries that turns itself into JSON text and back. The C++
 * type of an added value picks the list it goes into, the text form writes the lists in a fixed
 * order, and parsing gives either a new document or an error string. Lookups search the list that
 * belongs to the type asked for and report a miss through their result. Several tests compare the
 * exact text, so the order of lists and the number format are part of the contract.
 */
#include "engine/core/Log.h"
#include "progression/JsonableData.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

TEST(JsonableDataTest, AnEmptyDocumentHasEveryListInOrder) {
  // Lists without entries are still written as empty arrays, so a reader finds the same eight
  // members in every output.
  EXPECT_EQ(JsonableData().Json(),
            R"({"_strings":[],"_ints":[],"_bools":[],"_doubles":[],"_stringArrays":[],"_intArrays":[],)"
            R"("_boolArrays":[],"_doubleArrays":[]})");
}

TEST(JsonableDataTest, EntriesAreKeyThenValueInTheirTypesList) {
  JsonableData data;
  data.Add("Name", "Ada");
  data.Add("Gold", 200);
  data.Add("Tutorial", true);
  data.Add("Sfx", 0.5);
  data.Add("Tags", std::vector<std::string>{"a"});
  data.Add("Levels", std::vector<int32_t>{-1, 2});
  data.Add("Heroes", std::vector<bool>{true, false});
  data.Add("Weights", std::vector<float>{0.25f});
  // Float and 64-bit integer arrays share the doubles list, so this entry lands after Weights and
  // its 7 is written as 7.0.
  data.Add("Dates", std::vector<int64_t>{7});
  EXPECT_EQ(data.Json(),
            R"({"_strings":[{"Key":"Name","Value":"Ada"}],"_ints":[{"Key":"Gold","Value":200}],)"
            R"("_bools":[{"Key":"Tutorial","Value":true}],"_doubles":[{"Key":"Sfx","Value":0.5}],)"
            R"("_stringArrays":[{"Key":"Tags","Value":["a"]}],"_intArrays":[{"Key":"Levels","Value":[-1,2]}],)"
            R"("_boolArrays":[{"Key":"Heroes","Value":[true,false]}],)"
            R"("_doubleArrays":[{"Key":"Weights","Value":[0.25]},{"Key":"Dates","Value":[7.0]}]})");
}

TEST(JsonableDataTest, RoundTripThroughText) {
  JsonableData data;
  data.Add("S", "x\"y");
  // The lowest int32_t. It is written as a subtraction because 2147483648 does not fit an int, so
  // negating that literal would give a wider type and could pick another Add overload.
  data.Add("I", -2147483647 - 1);
  data.Add("D", 1e300);
  // An empty array must come back as an entry with no elements, not disappear.
  data.Add("BA", std::vector<bool>{});
  std::string error;
  const auto back = JsonableData::Parse(data.Json(), error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->Json(), data.Json());
}

TEST(JsonableDataTest, TryGetFindsTheFirstMatchOrGivesTheEmptyValue) {
  JsonableData data;
  data.Add("Gold", 1);
  data.Add("Gold", 2);
  int32_t gold = 99;
  EXPECT_TRUE(data.TryGet("Gold", gold));
  EXPECT_EQ(gold, 1);

  // The outputs start with non-empty values, so a miss that left them untouched would fail the
  // checks below.
  std::string s = "x";
  bool b = true;
  double d = 3;
  std::vector<int32_t> ints{1};
  EXPECT_FALSE(data.TryGet("Missing", gold));
  EXPECT_FALSE(data.TryGet("Missing", s));
  EXPECT_FALSE(data.TryGet("Missing", b));
  EXPECT_FALSE(data.TryGet("Missing", d));
  EXPECT_FALSE(data.TryGet("Missing", ints));
  EXPECT_EQ(gold, 0);
  EXPECT_EQ(s, "");
  EXPECT_FALSE(b);
  EXPECT_EQ(d, 0);
  EXPECT_TRUE(ints.empty());
  // Lists are per type: an int entry is not found as a double.
  EXPECT_FALSE(data.TryGet("Gold", d));
}

TEST(JsonableDataTest, LongsTruncateTowardZeroAndAreLogged) {
  JsonableData data;
  data.Add("Up", 2.9);
  data.Add("Down", -2.9);
  data.Add("Huge", 1e30);
  // The capture has to exist before the lookups, because the Found lines are logged during TryGet.
  eng::LogCapture log;
  int64_t value = 0;
  EXPECT_TRUE(data.TryGet("Up", value));
  EXPECT_EQ(value, 2);
  EXPECT_TRUE(data.TryGet("Down", value));
  EXPECT_EQ(value, -2);
  EXPECT_TRUE(data.TryGet("Huge", value));
  // 1e30 lies far outside 64 bits, so the result is held at the largest value; a plain cast of
  // such a double is undefined in C++.
  EXPECT_EQ(value, std::numeric_limits<int64_t>::max());
  EXPECT_TRUE(log.Contains("Found: Up : 2"));
  EXPECT_TRUE(log.Contains("Found: Down : -2"));
}

TEST(JsonableDataTest, AFloatArrayComesBackWithItsOwnLengthWhateverElseIsInTheList) {
  JsonableData data;
  // The neighbours have 6 and 0 elements and Curve has 4, so taking the length of another entry
  // would show.
  data.Add("Before", std::vector<double>{1, 2, 3, 4, 5, 6});
  data.Add("Curve", std::vector<float>{0.5f, 1.5f, -2, 8});
  data.Add("After", std::vector<double>{});
  std::string error;
  const auto parsed = JsonableData::Parse(data.Json(), error);
  ASSERT_TRUE(parsed) << error;
  std::vector<float> curve;
  EXPECT_TRUE(parsed->TryGet("Curve", curve));
  EXPECT_EQ(curve, (std::vector<float>{0.5f, 1.5f, -2, 8}));
  std::vector<int64_t> longs;
  EXPECT_TRUE(parsed->TryGet("Before", longs));
  EXPECT_EQ(longs.size(), 6u);
}

TEST(JsonableDataTest, MalformedTextAndWrongTypesAreRefused) {
  struct Case {
    const char* text;
    const char* why;
  };
  // Values are refused, not converted: 1.5 is not rounded, "200" is not read as a number, and
  // 3000000000 is above the int32_t limit of 2147483647. Element positions count from 0, so
  // [1,"2"] fails at element 1.
  const Case cases[] = {
      {"", "not valid JSON"},
      {R"({"_ints":[{"Key":"Gold","Value":1})", "not valid JSON"},
      {"[1,2]", "expected a JSON object"},
      {R"({"_ints":{}})", "\"_ints\": expected an array"},
      {R"({"_ints":[5]})", "expected an object"},
      {R"({"_ints":[{"Value":1}]})", "\"Key\" must be a string"},
      {R"({"_ints":[{"Key":3,"Value":1}]})", "\"Key\" must be a string"},
      {R"({"_ints":[{"Key":"Gold"}]})", "\"Value\" is missing"},
      {R"({"_ints":[{"Key":"Gold","Value":"200"}]})", "expected an integer"},
      {R"({"_ints":[{"Key":"Gold","Value":1.5}]})", "expected an integer"},
      {R"({"_ints":[{"Key":"Gold","Value":3000000000}]})", "integer outside 32 bits"},
      {R"({"_bools":[{"Key":"T","Value":1}]})", "expected true or false"},
      {R"({"_doubles":[{"Key":"Sfx","Value":null}]})", "expected a number"},
      {R"({"_strings":[{"Key":"N","Value":5}]})", "expected a string"},
      {R"({"_intArrays":[{"Key":"U","Value":[1,"2"]}]})", "element 1: expected an integer"},
      {R"({"_boolArrays":[{"Key":"U","Value":true}]})", "expected an array"},
  };
  for (const Case& c : cases) {
    // A fresh string for each case keeps the message of an earlier one from satisfying the search
    // below.
    std::string error;
    EXPECT_FALSE(JsonableData::Parse(c.text, error)) << c.text;
    EXPECT_NE(error.find(c.why), std::string::npos) << c.text << " -> " << error;
  }
}

TEST(JsonableDataTest, MissingListsReadAsEmptyAndUnknownMembersAreIgnored) {
  std::string error;
  // Unknown members appear at both levels here, inside an entry and beside the lists.
  const auto data = JsonableData::Parse(R"({"_ints":[{"Key":"Gold","Value":5,"Note":"x"}],"_extra":1})", error);
  ASSERT_TRUE(data) << error;
  int32_t gold = 0;
  EXPECT_TRUE(data->TryGet("Gold", gold));
  EXPECT_EQ(gold, 5);
  EXPECT_TRUE(data->_strings.empty());
}

}  // namespace
