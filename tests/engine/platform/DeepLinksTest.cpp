/*
 * Checks what passes between the engine and the system around it: a redirect caught over loopback
 * HTTP, a filter on the addresses that may be opened, and text handed to a share function. The
 * redirect case makes real HTTP requests, and the url reaches the subscriber when Poll runs on the
 * test's thread. The opener and the sharer are static hooks that hold lambdas over a case's
 * locals, so those cases clear them before returning.
 */
#include "engine/platform/DeepLinks.h"

#include "engine/platform/Browser.h"
#include "engine/platform/Share.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace eng {
namespace {

class DeepLinksTest : public ::testing::Test {
 protected:
  // The instance is a singleton that outlives a case, so it is reset on both sides to keep state
  // from leaking between cases.
  void SetUp() override { DeepLinks::Instance().Reset(); }
  void TearDown() override { DeepLinks::Instance().Reset(); }
};

TEST_F(DeepLinksTest, TheLoopbackListenerHandsTheBrowsersRedirectToTheMainThread) {
  DeepLinks& links = DeepLinks::Instance();
  std::vector<std::string> received;
  links.OnDeepLinkActivated.Subscribe([&](const std::string& url) { received.push_back(url); });
  const std::string redirect = links.StartLoopbackListener("cb");
  ASSERT_EQ(redirect.rfind("http://127.0.0.1:", 0), 0u) << redirect;
  EXPECT_EQ(links.StartLoopbackListener("cb"), redirect) << "a second start keeps the running listener";

  const size_t pathAt = redirect.find('/', 7);
  httplib::Client browser(redirect.substr(0, pathAt));
  const auto page = browser.Get("/cb?code=abc&state=s1");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_NE(page->body.find("return to the game"), std::string::npos);
  const auto other = browser.Get("/elsewhere?code=abc");
  ASSERT_TRUE(other);
  EXPECT_EQ(other->status, 404) << "only the redirect path is served";

  EXPECT_TRUE(received.empty()) << "nothing is raised on the listener's thread";
  // Two requests were made but one url is counted: the 404 request queued nothing.
  EXPECT_EQ(links.Poll(), 1);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0], redirect + "?code=abc&state=s1");

  links.StopLoopbackListener();
  EXPECT_FALSE(browser.Get("/cb?code=x")) << "stopped";
}

TEST(Browser, OnlyWebAddressesAreOpened) {
  std::vector<std::string> opened;
  Browser::SetOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  const std::pair<const char*, bool> cases[] = {
      {"https://pay.example/v0/oauth2/authorize?x=1", true}, {"http://127.0.0.1:8080/", true}, {"file:///etc/passwd", false},
      {"javascript:alert(1)", false}, {"https://", false}, {"https://a b", false}, {"--help", false}, {"", false}};
  for (const auto& [url, ok] : cases) EXPECT_EQ(Browser::Open(url), ok) << url;
  // Two rows expect true, so this count shows that refused addresses never reach the opener.
  EXPECT_EQ(opened.size(), 2u);
  Browser::SetOpener(nullptr);
}

TEST(Share, TheSharedTextIsKeptAndHandedToTheSharer) {
  std::string got;
  Share::SetSharer([&](const std::string& text) {
    got = text;
    return true;
  });
  EXPECT_TRUE(Share::ShareText("Hello\n\nhttps://x"));
  EXPECT_EQ(got, "Hello\n\nhttps://x");
  EXPECT_EQ(Share::LastShared(), got);
  Share::SetSharer(nullptr);
}

}  // namespace
}  // namespace eng
