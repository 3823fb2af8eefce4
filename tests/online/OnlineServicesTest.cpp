// Where the online services point, and how they fail when there is no network to use.
#include "OnlineTestSupport.h"

#include "backend/Server.h"

namespace online_test {
namespace {

using eng::backend::BackendError;

class OnlineServicesTest : public OnlineTest {};

TEST_F(OnlineServicesTest, TheLocalBackendStartsOnLoopbackWithItsDatabaseInTheDataDirectory) {
  OnlineServices& s = StartServices();
  EXPECT_EQ(OnlineServices::Instance(), &s);
  EXPECT_FALSE(s.Offline());
  EXPECT_TRUE(s.LocalBackendRunning());
  // The port differs from run to run, so only the start of the address is compared; rfind with
  // position 0 matches at the beginning or not at all.
  EXPECT_EQ(s.BackendBaseUrl().rfind("http://127.0.0.1:", 0), 0u);
  EXPECT_EQ(s.Client().Settings().baseUrl, s.BackendBaseUrl());
  EXPECT_EQ(s.Client().Settings().titleId, "KEEPF");
  EXPECT_TRUE(std::filesystem::exists(dir / "backend.db"));
  EXPECT_EQ(s.WalletUserExistsUrl(), s.BackendBaseUrl() + "/wallet/api/user/user-exists?address=");
  EXPECT_EQ(s.WorldTimeUrl(), s.BackendBaseUrl() + "/worldtime/api/ip");
  EXPECT_EQ(s.PaymentBaseUrl(), s.BackendBaseUrl() + "/payment/");
  EXPECT_EQ(s.PaymentClientId(), "keepfall");

  std::optional<eng::WorldTime> now;
  s.GetWorldTime([&](const eng::WorldTime& t) { now = t; });
  // The answer arrives through a callback in a later frame, so the test keeps running frames until
  // it is there.
  ASSERT_TRUE(PumpUntil([&] { return now.has_value(); }));
  EXPECT_TRUE(now->ok) << now->error;
}

TEST_F(OnlineServicesTest, TheBackendOptionPointsEveryServiceAtThatServer) {
  kfb::ServerOptions options;
  options.dbPath = (dir / "standalone.db").string();
  options.threads = 2;
  kfb::Server standalone(options);
  // Port 0 lets the system pick a free one, and Start returns the port it got.
  ASSERT_GT(standalone.Start("127.0.0.1", 0), 0);
  {
    OnlineOptions o;
    // The extra slash must be dropped, or the paths appended to the address would begin with two.
    o.backendUrl = standalone.BaseUrl() + "/";
    OnlineServices& s = StartServices(o);
    EXPECT_FALSE(s.LocalBackendRunning());
    EXPECT_FALSE(std::filesystem::exists(dir / "backend.db"));
    EXPECT_EQ(s.BackendBaseUrl(), standalone.BaseUrl());
    EXPECT_EQ(s.WalletUserExistsUrl(), standalone.WalletUserExistsUrl());
    EXPECT_EQ(s.WorldTimeUrl(), standalone.WorldTimeUrl());
    EXPECT_EQ(s.PaymentBaseUrl(), standalone.PaymentBaseUrl());

    Panels panels;
    MakeController(panels);
    eng::LogCapture log;
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(log.Contains("Successfully logged in to PlayFab." + s.Client().PlayFabId()));
    StopSession();  // the client goes before the server it talks to
  }
  standalone.Stop();
}

TEST_F(OnlineServicesTest, ConfiguredAddressesOverrideTheLocalOnes) {
  // The file must be in place before the services start, because that is when they read it.
  content.Write("config/online.json", R"({"type": "OnlineConfig", "backendUrl": "http://127.0.0.1:9",
    "worldTimeUrl": "http://127.0.0.1:9/time", "paymentClientId": "other"})");
  OnlineServices& s = StartServices();
  EXPECT_EQ(s.BackendBaseUrl(), "http://127.0.0.1:9");
  EXPECT_EQ(s.WorldTimeUrl(), "http://127.0.0.1:9/time");
  // No wallet address is configured, so it is still built from the configured backend address,
  // while the world time address above is taken as written.
  EXPECT_EQ(s.WalletUserExistsUrl(), "http://127.0.0.1:9/wallet/api/user/user-exists?address=");
  EXPECT_EQ(s.PaymentClientId(), "other");
}

TEST_F(OnlineServicesTest, OfflineEveryCallFailsInTheNextFrameAndTheGameGoesOn) {
  struct Case {
    OnlineOptions options;
    const char* reason;
  };
  OnlineOptions off;
  off.offline = true;
  OnlineOptions badAddress;
  badAddress.backendUrl = "ftp://127.0.0.1:21";
  // There are two ways to be offline: by request, or because the address has a scheme the client
  // cannot use. Both must behave alike and differ only in the reason given.
  for (const Case& k : {Case{off, "--offline"}, Case{badAddress, "not an http(s) address"}}) {
    // The capture starts before the services so that their start-up messages are checked too.
    eng::LogCapture log;
    OnlineServices& s = StartServices(k.options);
    EXPECT_TRUE(s.Offline());
    EXPECT_NE(s.OfflineReason().find(k.reason), std::string::npos) << s.OfflineReason();
    EXPECT_FALSE(s.LocalBackendRunning());
    EXPECT_FALSE(std::filesystem::exists(dir / "backend.db"));

    Panels panels;
    PlayfabGameController& c = MakeController(panels);
    engine().RunFrame();  // Start: no sign-in is tried while offline...
    engine().RunFrame();
    // ...and none is reported as failed: being offline is what was asked for, or was told at start.
    bool skippedLogin = false;
    for (const auto& line : log.Lines()) {
      skippedLogin |= line.level == eng::LogLevel::Info && line.text == "Not signing in: " + s.OfflineReason();
      // The expected message passes this check because "signing in" does not contain "sign in".
      EXPECT_TRUE(line.text.find("log in") == std::string::npos && line.text.find("sign in") == std::string::npos)
          << line.text;
    }
    EXPECT_TRUE(skippedLogin);
    EXPECT_FALSE(panels.loading->ActiveSelf()) << "no sign-in leaves the menu usable";

    c.GetPoint();
    std::optional<eng::WalletUserCheck> check;
    s.CheckWalletUser("0x0000000000000000000000000000000000000001", [&](const eng::WalletUserCheck& r) { check = r; });
    std::optional<BackendError> statsError;
    s.UpdatePlayerStatistics({}, {}, [&](const BackendError& e) { statsError = e; });
    // The three calls, for points, the wallet and the statistics, are only queued. They fail in
    // the next frame and never inside the call, so a caller sees the same order of events as
    // online.
    EXPECT_EQ(s.Http().Pending(), 3);
    engine().RunFrame();
    EXPECT_EQ(s.Http().Pending(), 0);
    EXPECT_TRUE(log.Contains("Failed to execute cloud script. Error: /Client/ExecuteCloudScript: not sent: "));
    ASSERT_TRUE(check);
    EXPECT_FALSE(check->ok);
    EXPECT_TRUE(check->responseText.empty());
    ASSERT_TRUE(statsError);
    EXPECT_EQ(statsError->Error, "Offline");
    for (int i = 0; i < 10; ++i) engine().RunFrame();
    // The failed request for points must leave the total untouched, also in the frames that
    // follow.
    EXPECT_EQ(c.Totalsats, 0);
    // The session ends inside the loop, so the next pass starts its services from nothing.
    StopSession();
  }
}

TEST_F(OnlineServicesTest, AMissingConfigurationFallsBackToTheDefaults) {
  eng::LogCapture log;
  OnlineOptions o;
  o.configPath = "config/none.json";
  OnlineServices& s = StartServices(o);
  EXPECT_TRUE(log.Contains("No online configuration at config/none.json; using the defaults"));
  EXPECT_TRUE(s.LocalBackendRunning());
  // Compared with a default OnlineConfig instead of a literal, so the test holds if the default
  // title changes.
  EXPECT_EQ(s.TitleId(), OnlineConfig().titleId);
}

TEST_F(OnlineServicesTest, TheShippedConfigurationLoads) {
  // The fixture reads from temporary content. Its assets are cleared and the root is moved so that
  // the file loaded here is the one in the source tree.
  eng::Assets::Clear();
  eng::Assets::SetRoot(KF_SOURCE_DIR "/content");
  const OnlineConfig* config = eng::Assets::Load<OnlineConfig>("config/online.json");
  ASSERT_NE(config, nullptr);
  EXPECT_EQ(config->backendUrl, "local");
  EXPECT_FALSE(config->titleId.empty());
  EXPECT_TRUE(eng::Assets::Errors().empty());
}

}  // namespace
}  // namespace online_test
