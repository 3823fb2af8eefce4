/*
 * Checks how the JSON reply of a backend function is turned into a ResponseData, how its data is
 * then read as text, number, record or int32, and how CloudScriptParameters writes arguments as
 * JSON. Parse and FromResult return an optional and explain a refusal in an error string. Once a
 * reply is accepted, the typed readers answer with an empty optional when the data has another
 * type. The inputs are literals, so no backend or engine runs here.
 */
#include "online/CloudScriptParameters.h"
#include "online/ResponseData.h"

#include "engine/net/BackendTypes.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

TEST(ResponseDataTest, ReadsTheEnvelopeAndToleratesWhatItDoesNotUse) {
  // The defaults are what an absent field must read as, so a row names just the fields its text
  // carries.
  struct Case {
    const char* text;
    bool readable;
    const char* type = "";
    bool success = false;
    const char* data = "";
    const char* message = "";
  };
  // Data may be text, a number or an object, but only text reaches the data string: 12.5 and {}
  // both leave it empty. A boolean, an array or null as data makes the whole reply unreadable, and
  // so does success given as the text "true".
  const Case cases[] = {
      {R"({"type":"getPoints","success":true,"data":"120"})", true, "getPoints", true, "120"},
      {R"({"type":"withdraw","success":false,"data":"please login with ZEBEDEE","extra":"x"})", true, "withdraw", false,
       "please login with ZEBEDEE"},
      {R"({"type":"getUserData","success":false,"data":{},"message":"invalid_grant: expired"})", true, "getUserData",
       false, "", "invalid_grant: expired"},
      {R"({"success":true})", true, "", true},
      {R"({})", true},
      {R"({"type":"getKelto","success":true,"data":12.5})", true, "getKelto", true},
      {R"({"type":"getPoints","success":true,"data":true})", false},
      {R"({"type":"getPoints","success":true,"data":[1]})", false},
      {R"({"type":"getPoints","success":true,"data":null})", false},
      {R"({"type":"getPoints","success":"true","data":"1"})", false},
      {R"({"type":"getUserData","message":3})", false},
      {R"({"type":7})", false},
      {R"([1,2])", false},
      {R"("getPoints")", false},
      {R"({"type":"getPoints",)", false},
      {"", false},
  };
  for (const Case& c : cases) {
    // Declared inside the loop, so a message from an earlier row cannot satisfy the check that a
    // refusal explains itself.
    std::string error;
    const auto r = ResponseData::Parse(c.text, error);
    ASSERT_EQ(r.has_value(), c.readable) << c.text;
    if (!r) {
      EXPECT_FALSE(error.empty()) << c.text;
      continue;
    }
    EXPECT_EQ(r->type, c.type) << c.text;
    EXPECT_EQ(r->success, c.success) << c.text;
    EXPECT_EQ(r->data, c.data) << c.text;
    EXPECT_EQ(r->message, c.message) << c.text;
  }
}

TEST(ResponseDataTest, NumericAndRecordDataAreReadOnlyAsTheTypeTheyHave) {
  std::string error;
  const auto number = ResponseData::Parse(R"({"success":true,"data":12.5})", error);
  ASSERT_TRUE(number) << error;
  EXPECT_EQ(number->DataAsNumber(), 12.5);
  EXPECT_FALSE(number->DataIsObject());
  // Asking a plain number for a named field gives nothing; it is not an error.
  EXPECT_EQ(number->DataNumber("kelto"), std::nullopt);

  const auto text = ResponseData::Parse(R"({"success":true,"data":"12.5"})", error);
  ASSERT_TRUE(text) << error;
  EXPECT_EQ(text->DataAsNumber(), std::nullopt);  // a number in text form is the counters' reader's business
  EXPECT_FALSE(text->DataIsObject());

  const auto record = ResponseData::Parse(
      R"({"success":true,"data":{"kelto":3,"satoshi":2.5,"gamertag":"ada","email":7,"nested":{"kelto":1},"flag":true}})",
      error);
  ASSERT_TRUE(record) << error;
  EXPECT_TRUE(record->DataIsObject());
  EXPECT_EQ(record->DataAsNumber(), std::nullopt);
  EXPECT_EQ(record->data, "");
  EXPECT_EQ(record->DataNumber("kelto"), 3.0);
  EXPECT_EQ(record->DataNumber("satoshi"), 2.5);
  EXPECT_EQ(record->DataText("gamertag"), "ada");
  EXPECT_EQ(record->DataNumber("gamertag"), std::nullopt);
  EXPECT_EQ(record->DataText("email"), std::nullopt);  // a number where text belongs is not turned into text
  // The kelto inside nested is not reached: the field itself is an object, so it has no number to
  // give.
  EXPECT_EQ(record->DataNumber("nested"), std::nullopt);
  EXPECT_EQ(record->DataText("flag"), std::nullopt);
  EXPECT_EQ(record->DataNumber("missing"), std::nullopt);
}

TEST(ResponseDataTest, AResultWithoutAValueCannotBeRead) {
  eng::backend::ExecuteCloudScriptResult result;
  std::string error;
  // A default result has no FunctionResult, which is refused with a message just as unreadable
  // text is.
  EXPECT_FALSE(ResponseData::FromResult(result, error));
  EXPECT_FALSE(error.empty());
  result.FunctionResult = R"({"type":"hasDayPassed","success":true,"data":"0"})";
  const auto r = ResponseData::FromResult(result, error);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->type, "hasDayPassed");
}

TEST(ResponseDataTest, DataIsReadAsAWholeDecimalInt32Only) {
  struct Case {
    const char* data;
    std::optional<int32_t> value;
  };
  // 2147483647 is the largest int32 and one more is refused, not wrapped. A minus sign is
  // accepted, but a plus sign, spaces, a fraction, a hex prefix or trailing letters give no value.
  const Case cases[] = {{"50", 50},          {"0", 0},          {"-3", -3},          {"2147483647", 2147483647},
                        {"2147483648", {}},  {"-2147483649", {}}, {"", {}},          {"12x", {}},
                        {" 5", {}},          {"5 ", {}},        {"+5", {}},          {"1.5", {}},
                        {"0x10", {}}};
  for (const Case& c : cases) {
    // The string is set directly, so the conversion is tested without Parse.
    ResponseData r;
    r.data = c.data;
    EXPECT_EQ(r.DataAsInt32(), c.value) << '"' << c.data << '"';
  }
}

TEST(CloudScriptParametersTest, BuildsTheParameterObjectWithItsTypes) {
  // With nothing set the result is empty text, not "{}".
  EXPECT_EQ(CloudScriptParameters().ToJson(), "");
  const std::string text = CloudScriptParameters()
                               .Set("amount", 50)
                               .Set("timestamp", int64_t{1741168800})
                               .Set("satoshi", 2.5f)
                               .Set("isTournamentFee", true)
                               .Set("leaderBoard", "PlayerScore")
                               .Set("amount", 60)
                               .ToJson();
  const auto j = nlohmann::json::parse(text);
  // Six calls leave five keys, because the second amount replaces the first.
  EXPECT_EQ(j.size(), 5u);
  EXPECT_EQ(j["amount"], 60);  // the last value set wins
  EXPECT_EQ(j["timestamp"], 1741168800);
  // 2.5 has an exact binary form, so widening the float to a double loses nothing.
  EXPECT_DOUBLE_EQ(j["satoshi"].get<double>(), 2.5);
  EXPECT_EQ(j["isTournamentFee"], true);  // not turned into a number or a string
  EXPECT_EQ(j["leaderBoard"], "PlayerScore");
}

}  // namespace
