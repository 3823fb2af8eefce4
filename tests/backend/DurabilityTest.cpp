// The standalone server killed without warning loses no change it had acknowledged.
#include "BackendFixture.h"
#include "ChildServer.h"

namespace kfb::test {
namespace {

// Starts a server as a child process, has one player earn points over HTTP, kills the process and
// starts another on the same database file. The test adds up only the amounts whose reply said
// success, and after the restart the player's PT must equal that sum. Both servers get the same
// path, so the file is all that links them.
TEST(DurabilityTest, KilledServerKeepsEveryAcknowledgedChange) {
  const auto dir = TempDir("durable");
  const std::string db = (dir / "backend.db").string();
  int64_t acknowledged = 0;
  std::string customId = "survivor";
  {
    Child server(db);
    ASSERT_GT(server.port, 0);
    httplib::Client c("127.0.0.1", server.port);
    auto login = c.Post("/Client/LoginWithCustomID", json{{"TitleId", "T"}, {"CustomId", customId}, {"CreateAccount", true}}.dump(),
                        "application/json");
    ASSERT_TRUE(login && login->status == 200);
    const std::string ticket = json::parse(login->body)["data"]["SessionTicket"];
    for (int i = 1; i <= 40; ++i) {
      auto res = c.Post("/Client/ExecuteCloudScript", {{"X-Authorization", ticket}},
                        json{{"FunctionName", "addPoint"}, {"FunctionParameter", {{"amount", i % 7 + 1}}}}.dump(), "application/json");
      ASSERT_TRUE(res && res->status == 200);
      // A refusal also arrives with status 200, so the success flag decides what counts. With no
      // refusals the forty amounts add up to 160.
      if (json::parse(res->body)["data"]["FunctionResult"]["success"]) acknowledged += i % 7 + 1;
    }
    server.Kill();  // SIGKILL: no shutdown, no checkpoint
  }
  // With nothing acknowledged, the final comparison could pass as 0 against 0 and prove nothing.
  ASSERT_GT(acknowledged, 0);
  Child again(db);
  ASSERT_GT(again.port, 0);
  httplib::Client c("127.0.0.1", again.port);
  auto login = c.Post("/Client/LoginWithCustomID",
                      json{{"TitleId", "T"}, {"CustomId", customId}, {"InfoRequestParameters", {{"GetUserVirtualCurrency", true}}}}.dump(),
                      "application/json");
  ASSERT_TRUE(login && login->status == 200) << (login ? login->body : "no reply");
  const json data = json::parse(login->body)["data"];
  EXPECT_FALSE(data["NewlyCreated"]);
  EXPECT_EQ(data["InfoResultPayload"]["UserVirtualCurrency"]["PT"], acknowledged);
  again.Kill();
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kfb::test
