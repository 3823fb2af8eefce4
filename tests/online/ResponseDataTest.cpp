/*
 * Turns cloud-script replies from JSON text into a type, a success flag and a data text, and call
 * arguments into JSON, and compares both with expected values. No server or engine is involved:
 * the tests pass text or hand-filled results straight in. A reply is read in two steps, first the
 * envelope and later, on request, the number in its data. Each step can fail by itself and answers
 * with an empty optional.
 */
#include "online/CloudScriptParameters.h"
#include "online/ResponseData.h"

#include "engine/net/BackendTypes.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

TEST(ResponseDataTest, ReadsTheEnvelopeAndToleratesWhatItDoesNotUse) {
  struct Case {
    const char* text;
    bool readable;
    ResponseData expected;
  };
  // A missing field takes its default, so {} is readable, but a field of the wrong kind spoils the
  // whole reply: 120 without quotes or "true" with them.
  const Case cases[] = {
      {R"({"type":"getPoints","success":true,"data":"120"})", true, {"getPoints", true, "120"}},
      {R"({"type":"withdraw","success":false,"data":"please login with ZEBEDEE","message":"x"})", true,
       {"withdraw", false, "please login with ZEBEDEE"}},
      {R"({"success":true})", true, {"", true, ""}},
      {R"({})", true, {"", false, ""}},
      {R"({"type":"getPoints","success":true,"data":120})", false, {}},
      {R"({"type":"getPoints","success":"true","data":"1"})", false, {}},
      {R"({"type":7})", false, {}},
      {R"([1,2])", false, {}},
      {R"("getPoints")", false, {}},
      {R"({"type":"getPoints",)", false, {}},
      {"", false, {}},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto r = ResponseData::Parse(c.text, error);
    ASSERT_EQ(r.has_value(), c.readable) << c.text;
    // An unreadable reply must come with an error text; the expected value of such a row is not
    // looked at.
    if (!r) {
      EXPECT_FALSE(error.empty()) << c.text;
      continue;
    }
    EXPECT_EQ(r->type, c.expected.type) << c.text;
    EXPECT_EQ(r->success, c.expected.success) << c.text;
    EXPECT_EQ(r->data, c.expected.data) << c.text;
  }
}

TEST(ResponseDataTest, AResultWithoutAValueCannotBeRead) {
  // FunctionResult is still unset here, as it is when a script returns nothing.
  eng::backend::ExecuteCloudScriptResult result;
  std::string error;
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
  // The limits of int32 pass and the next number beyond each is refused, not wrapped around. The
  // whole text has to be the number, so spaces, a plus sign, a fraction or a hex prefix make it
  // empty.
  const Case cases[] = {{"50", 50},          {"0", 0},          {"-3", -3},          {"2147483647", 2147483647},
                        {"2147483648", {}},  {"-2147483649", {}}, {"", {}},          {"12x", {}},
                        {" 5", {}},          {"5 ", {}},        {"+5", {}},          {"1.5", {}},
                        {"0x10", {}}};
  for (const Case& c : cases) {
    ResponseData r;
    r.data = c.data;
    EXPECT_EQ(r.DataAsInt32(), c.value) << '"' << c.data << '"';
  }
}

TEST(CloudScriptParametersTest, BuildsTheParameterObjectWithItsTypes) {
  // Without any parameter the text is empty, not "{}".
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
  // Six values are set but "amount" twice, which leaves five keys.
  EXPECT_EQ(j.size(), 5u);
  EXPECT_EQ(j["amount"], 60);  // the last value set wins
  EXPECT_EQ(j["timestamp"], 1741168800);
  EXPECT_DOUBLE_EQ(j["satoshi"].get<double>(), 2.5);
  EXPECT_EQ(j["isTournamentFee"], true);  // not turned into a number or a string
  EXPECT_EQ(j["leaderBoard"], "PlayerScore");
}

}  // namespace
