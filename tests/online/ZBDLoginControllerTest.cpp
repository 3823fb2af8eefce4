// The payment-service login: the PKCE pieces, and the whole flow against the local backend's
// OAuth service — browser, loopback redirect, "getUserData" — with its refusals.
#include "OnlineTestSupport.h"
#include "PaymentBrowser.h"

#include "backend/Server.h"
#include "engine/platform/DeepLinks.h"
#include "online/ZBDLoginController.h"

#include <cctype>

namespace online_test {
namespace {

// Writes two digits a byte, high half first: 0xba indexes 11 and 10. The loop variable is unsigned
// so that bytes from 0x80 up do not turn into negative indexes.
std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) out += {digits[c >> 4], digits[c & 15]};
  return out;
}

TEST(ZBDLoginPieces, DigestBase64AndTheUrlSafeForm) {
  // FIPS 180-2 and RFC 4648 test vectors.
  // One block, none but padding, two blocks, and padding that spills into a second block.
  const std::pair<std::string, const char*> digests[] = {
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000, 'a'), "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3"}};
  // The third input is 56 bytes, one more than fits into a 64-byte block beside the 0x80 marker
  // and the 8-byte length, hence the spill. The fourth fills 15 blocks and leaves 40 bytes for the
  // last.
  for (const auto& [in, out] : digests) EXPECT_EQ(Hex(ZBDLoginController::Sha256(in)), out) << in.size() << " bytes";
  const std::pair<const char*, const char*> base64[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},
                                                        {"foo", "Zm9v"},  {"foob", "Zm9vYg=="},  {"fooba", "Zm9vYmE="},
                                                        {"foobar", "Zm9vYmFy"}};
  for (const auto& [in, out] : base64) EXPECT_EQ(ZBDLoginController::Base64(in), out) << in;
  // The URL form swaps + for -, / for _ and drops the padding. In the next check the bits of 0xfb
  // 0xff split into 62, 63 and 60, which Base64 writes as +/8= and URLEncode turns into -_8.
  EXPECT_EQ(ZBDLoginController::URLEncode("ab+/cd=="), "ab-_cd");
  EXPECT_EQ(ZBDLoginController::URLEncode(ZBDLoginController::Base64("\xfb\xff")), "-_8");
}

TEST(ZBDLoginPieces, ParametersAreFoundOnlyAtTheStartOfAParameter) {
  // The optional tells a parameter that is missing (nullopt) from one that is present but empty.
  struct Case {
    const char* url;
    const char* param;
    std::optional<std::string> value;
  };
  // A name counts only when it directly follows ? or & and is itself followed by =, so neither
  // code_challenge nor xstate is taken for the shorter name inside it.
  const Case cases[] = {
      {"app://cb?code=XYZ&state=S", "code", "XYZ"},
      {"app://cb?code=XYZ&state=S", "state", "S"},
      {"app://cb?code=XYZ&state=S", "scope", std::nullopt},
      {"app://cb?code_challenge=A&code=B", "code", "B"},
      {"app://cb?xstate=1&state=2", "state", "2"},
      {"app://cb?state=", "state", ""},
      {"app://cb?code=a%2Bb", "code", "a%2Bb"},  // not decoded
  };
  for (const Case& k : cases) EXPECT_EQ(ZBDLoginController::getParam(k.url, k.param), k.value) << k.url << " " << k.param;
}

TEST(ZBDLoginPieces, TheVerifierIs43UrlSafeCharactersAndTheChallengeItsDigest) {
  const auto [verifier, challenge] = ZBDLoginController::GeneratePKCE();
  // 32 bytes take 44 Base64 characters, one of them padding; without it 43 remain.
  ASSERT_EQ(verifier.size(), 43u);
  for (const char c : verifier) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') << c;
  EXPECT_EQ(challenge, ZBDLoginController::URLEncode(ZBDLoginController::Base64(ZBDLoginController::Sha256(verifier))));
  EXPECT_NE(ZBDLoginController::GeneratePKCE().first, verifier);
  const std::string guid = ZBDLoginController::NewGuid();
  EXPECT_EQ(guid.size(), 36u);
  // In the 8-4-4-4-12 layout, index 14 (8 + 1 + 4 + 1) is the version digit, which is 4 for a
  // random id.
  EXPECT_EQ(guid[14], '4');
}

class ZBDLoginControllerTest : public OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    eng::DeepLinks::Instance().Reset();
    tuneServer = [](kfb::ServerOptions& o) { o.payment.autoApprove = true; };
  }
  void TearDown() override {
    OnlineTest::TearDown();
    eng::DeepLinks::Instance().Reset();
  }

  // Needs StartServices first. The login object is created not live, so the redirect kind and the
  // labels are in place when MakeLive starts it. With loopback false the login comes back through
  // the app's own link scheme instead of a local port. The returned reference is good only until
  // the session stops.
  ZBDLoginController& SignIn(bool loopback = true) {
    MakeController(panels);
    eng::SceneObject& object = scene().CreateObject("ZBDLoginController", nullptr, false);
    auto& zbd = object.AddComponent<ZBDLoginController>();
    zbd.useLoopbackRedirect = loopback;
    zbd.emailText = &Panel("Email", nullptr, true).AddComponent<eng::Text>();
    zbd.GamerTagText = &Panel("Tag", nullptr, true).AddComponent<eng::Text>();
    scene().MakeLive(object);
    EXPECT_TRUE(Settle());
    return zbd;
  }

  Panels panels;
};

TEST_F(ZBDLoginControllerTest, TheBrowserLoginLinksTheAccountThroughTheLoopbackRedirect) {
  StartServices();
  eng::LogCapture log;
  ZBDLoginController& zbd = SignIn();
  PaymentBrowser browser;
  zbd.LoginViaBrowser();
  ASSERT_EQ(browser.opened.size(), 1u);
  const std::string page = browser.opened[0];
  // rfind with position 0 tests the start of the string only. The expected text stops at the
  // encoded colon because the listener's port is not known in advance.
  EXPECT_EQ(page.rfind(services->PaymentBaseUrl() + "v0/oauth2/authorize?redirect_uri=http%3A%2F%2F127.0.0.1%3A", 0), 0u) << page;
  EXPECT_NE(page.find("&scope=user&client_id=keepfall&response_type=code&code_challenge="), std::string::npos);
  EXPECT_NE(page.find("&code_challenge_method=S256&state=" + eng::KeyValueStore::Instance().GetString("state")), std::string::npos);

  const auto redirect = browser.Approve();
  ASSERT_TRUE(redirect);
  ASSERT_TRUE(PumpUntil([&] { return zbd.LoggedIn; }));
  EXPECT_FALSE(zbd.zbdTag.empty());
  EXPECT_FALSE(zbd.zbdEmail.empty());
  EXPECT_EQ(zbd.GamerTagText->GetText(), zbd.zbdTag);
  EXPECT_EQ(zbd.emailText->GetText(), zbd.zbdEmail);
  EXPECT_FALSE(eng::KeyValueStore::Instance().HasKey("verifier")) << "the pending login is spent";

  // The capture began before SignIn, so the one-time code is looked for in the log of the whole
  // flow.
  const std::string code = *ZBDLoginController::getParam(*redirect, "code");
  for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find(code), std::string::npos) << line.text;
}

TEST_F(ZBDLoginControllerTest, RedirectsWithAnotherStateAnotherAddressOrReplayedAreIgnored) {
  StartServices();
  ZBDLoginController& zbd = SignIn();
  PaymentBrowser browser;
  zbd.StartLogin();
  // Both values are read while the login is pending, so that each forged redirect below is wrong
  // in one point only: first the state, then the address.
  const std::string state = eng::KeyValueStore::Instance().GetString("state");
  const std::string redirect = zbd.ActiveRedirect();
  // The listener hands over whatever reaches it; the controller checks it.
  eng::LogCapture log;
  zbd.ContinueLogin(redirect + "?code=forged&state=" + state + "x");
  zbd.ContinueLogin("http://127.0.0.1:1/elsewhere?code=forged&state=" + state);
  ASSERT_TRUE(Settle());
  EXPECT_FALSE(zbd.LoggedIn);
  EXPECT_TRUE(log.Contains("without the pending login's state"));
  EXPECT_EQ(eng::KeyValueStore::Instance().GetString("state"), state) << "a bad redirect leaves the login pending";

  const auto approved = browser.Approve();
  ASSERT_TRUE(approved);
  ASSERT_TRUE(PumpUntil([&] { return zbd.LoggedIn; }));
  // Cleared by hand, so that a replay that did link again would show.
  zbd.LoggedIn = false;
  zbd.ContinueLogin(*approved);  // the same redirect again
  ASSERT_TRUE(Settle());
  EXPECT_FALSE(zbd.LoggedIn) << "a replayed redirect does not link again";
}

TEST_F(ZBDLoginControllerTest, ANewerLoginReplacesThePendingOne) {
  StartServices();
  ZBDLoginController& zbd = SignIn();
  PaymentBrowser browser;
  zbd.StartLogin();
  zbd.StartLogin();
  ASSERT_EQ(browser.opened.size(), 2u);
  browser.opened.erase(browser.opened.begin() + 1);  // the user approves the first, older page
  ASSERT_TRUE(browser.Approve());
  // The older page carries a state that the second StartLogin has replaced. Settle rather than
  // PumpUntil, since the flag is expected to stay false.
  ASSERT_TRUE(Settle());
  EXPECT_FALSE(zbd.LoggedIn);
}

TEST_F(ZBDLoginControllerTest, AColdStartByTheRedirectLinkCompletesTheLoginWithoutAPress) {
  // A hosted backend outlives the app; the in-process one would forget its pending codes.
  kfb::ServerOptions hosted;
  hosted.dbPath = (dir / "hosted.db").string();
  hosted.clock = clock;
  hosted.threads = 4;
  hosted.payment.autoApprove = true;
  kfb::Server server(hosted);
  // Port 0 lets the system pick a free port, and a positive result means the server is listening.
  ASSERT_GT(server.Start("127.0.0.1", 0), 0);
  OnlineOptions options;
  options.backendUrl = server.BaseUrl();

  StartServices(options);
  ZBDLoginController& zbd = SignIn(false);
  PaymentBrowser browser;
  zbd.StartLogin();
  const auto redirect = browser.Approve();
  ASSERT_TRUE(redirect);
  ASSERT_EQ(redirect->rfind("keepfall://zbd-callback?code=", 0), 0u) << *redirect;
  // zbd must not be used after this. What carries the login into the next session is the pending
  // state and verifier in the key-value store, together with the code the hosted server still
  // knows.
  StopSession();  // the app was closed while the browser was open

  StartServices(options);
  // The launch link has to be set before SignIn, because the controller takes it up as it starts.
  eng::DeepLinks::Instance().SetLaunchUrl(*redirect);
  ZBDLoginController& again = SignIn(false);
  ASSERT_TRUE(PumpUntil([&] { return again.LoggedIn; }));
  EXPECT_FALSE(again.zbdTag.empty());
  // The client stops first, so that none of its requests is left facing a closed server.
  StopSession();
  server.Stop();
}

}  // namespace
}  // namespace online_test
