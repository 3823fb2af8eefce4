/*
 * Runs the web service client against a real backend server started inside the test process, and
 * checks what its callbacks deliver. Each test gets its own server, with a database in a fresh
 * temporary folder. A test sends a request, pumps the shared HttpClient until the callback has
 * filled an optional, and then inspects that result. Refused, unreachable and unsuitable replies
 * go through the same path as good ones.
 */
#include "engine/net/WebServiceClient.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "NetTestSupport.h"
#include "backend/Clock.h"
#include "backend/Server.h"

namespace eng::test {
namespace {

class WebServiceClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dir = std::filesystem::temp_directory_path() / ("kf-web-" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    kfb::ServerOptions options;
    options.dbPath = (dir / "b.db").string();
    // This instant is 2025-03-05 10:00 UTC; with the 120 minute offset below, the world time must
    // read 12:00 at +02:00.
    options.clock = std::make_shared<kfb::ManualClock>(1741168800000);
    options.worldTimeOffsetMinutes = 120;
    server = std::make_unique<kfb::Server>(options);
    ASSERT_GT(server->Start(), 0);
  }
  void TearDown() override {
    // Goes before the HttpClient, which it was constructed with a reference to.
    webOwner.reset();
    httpOwner.reset();  // closes its keep-alive connections, so the server stops at once
    server->Stop();
    std::filesystem::remove_all(dir);
  }
  // Turns the callback into a plain return value. If pumping ends without a reply, the test is
  // marked failed and a default result comes back.
  WalletUserCheck Check(const std::string& base, const std::string& address) {
    std::optional<WalletUserCheck> got;
    web.CheckWalletUser(base, address, [&](const WalletUserCheck& c) { got = c; });
    EXPECT_TRUE(PumpUntil(http, [&] { return got.has_value(); }));
    return got.value_or(WalletUserCheck{});
  }
  std::filesystem::path dir;
  std::unique_ptr<kfb::Server> server;
  // Declaration order matters: each initializer below uses the member before it. The references
  // dangle once TearDown resets the owners.
  std::unique_ptr<HttpClient> httpOwner = std::make_unique<HttpClient>();
  HttpClient& http = *httpOwner;
  std::unique_ptr<WebServiceClient> webOwner = std::make_unique<WebServiceClient>(http);
  WebServiceClient& web = *webOwner;
};

TEST_F(WebServiceClientTest, WalletCheckReadsTheReply) {
  const auto yes = Check(server->WalletUserExistsUrl(), "0x52908400098527886E0F7030069857D2E4169EE7");
  EXPECT_TRUE(yes.ok);
  EXPECT_TRUE(yes.isUserExists);
  EXPECT_EQ(yes.status, 200);
  // Typed text that would add query keys stays one value.
  const auto no = Check(server->WalletUserExistsUrl(), "0x1&address=0x52908400098527886E0F7030069857D2E4169EE7");
  EXPECT_TRUE(no.ok);
  EXPECT_FALSE(no.isUserExists);
  const auto missing = Check(server->BaseUrl() + "/no/such/path?address=", "0x1");
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.httpStatus, 404);
  EXPECT_FALSE(missing.responseText.empty());
  const auto down = Check("http://127.0.0.1:1/?address=", "0x1");
  EXPECT_FALSE(down.ok);
  EXPECT_TRUE(down.responseText.empty());
}

TEST_F(WebServiceClientTest, WorldTimeKeepsTheOffset) {
  std::optional<WorldTime> got;
  web.GetWorldTime(server->WorldTimeUrl(), [&](const WorldTime& t) { got = t; });
  ASSERT_TRUE(PumpUntil(http, [&] { return got.has_value(); }));
  EXPECT_TRUE(got->ok) << got->error;
  EXPECT_EQ(got->datetime, "2025-03-05T12:00:00.000+02:00");
  EXPECT_EQ(got->unixMs, 1741168800000);
  EXPECT_EQ(got->offsetMinutes, 120);

  // Without the reset, has_value() would already be true and the pump would stop on the first
  // reply.
  got.reset();
  web.GetWorldTime(server->BaseUrl() + "/health", [&](const WorldTime& t) { got = t; });
  ASSERT_TRUE(PumpUntil(http, [&] { return got.has_value(); }));
  EXPECT_FALSE(got->ok);
}

}  // namespace
}  // namespace eng::test
