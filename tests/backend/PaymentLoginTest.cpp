// The payment service's OAuth flow: approve page, PKCE S256 checks, single-use codes, and
// "getUserData" linking the account. No secret may reach the log.
#include <functional>

#include "BackendFixture.h"
#include "backend/Crypto.h"
#include "engine/core/Log.h"

namespace kfb::test {
namespace {

// Drives the payment service over HTTP with a PKCE pair made afresh for each test. A login runs in
// three steps: Request builds the authorize query, Approve posts it with a decision and reads the
// code out of the redirect, and Token trades that code and the verifier for an access token. Param
// picks single values out of the redirect address: for key "code", "...?code=abc&state=s" gives
// "abc", a last value runs to the end of the string, and a missing key gives an empty string.
// Since an exchange spends its code even when refused, each new attempt starts with another
// Approve.
std::string Param(const std::string& url, const std::string& key) {
  const size_t at = url.find(key + "=");
  if (at == std::string::npos) return {};
  const size_t start = at + key.size() + 1;
  return url.substr(start, url.find('&', start) - start);
}

class PaymentLoginFixture : public BackendFixture {
 protected:
  void SetUp() override {
    BackendFixture::SetUp();
    options.payment.autoApprove = false;
    Start();
    verifier = crypto::RandomToken(32);
    challenge = crypto::Base64Url(crypto::Sha256(verifier));
  }
  void Restart() {
    http.reset();
    server.reset();
    Start();
  }
  httplib::Params Request(const std::string& redirect = "keepfall://zbd-callback", const std::string& method = "S256") {
    return {{"client_id", "keepfall"}, {"redirect_uri", redirect}, {"response_type", "code"}, {"scope", "user"},
            {"code_challenge", challenge}, {"code_challenge_method", method}, {"state", "st/1"}};
  }
  httplib::Result Page(const std::string& redirect = "keepfall://zbd-callback") {
    return http->Get("/payment/v0/oauth2/authorize", Request(redirect), httplib::Headers{});
  }
  std::string FormToken(const std::string& redirect = "keepfall://zbd-callback") {
    return BackendFixture::FormToken(Request(redirect));
  }
  httplib::Result Decide(const std::string& formToken, const std::string& redirect = "keepfall://zbd-callback") {
    httplib::Params form = Request(redirect);
    form.emplace("decision", "approve");
    form.emplace("gamertag", "satoshi_fan");
    form.emplace("form_token", formToken);
    return PostForm(form, formToken);
  }
  // Opens the page and approves on it as a browser would; returns the redirect address.
  std::string Approve(const std::string& redirect = "keepfall://zbd-callback") {
    auto res = Decide(FormToken(redirect), redirect);
    EXPECT_TRUE(res && res->status == 302);
    return res ? res->get_header_value("Location") : "";
  }
  json Token(const std::string& code, const std::string& v, const std::string& redirect = "keepfall://zbd-callback") {
    auto res = http->Post("/payment/v0/oauth2/token", httplib::Params{{"grant_type", "authorization_code"}, {"code", code},
                                                                     {"client_id", "keepfall"}, {"redirect_uri", redirect},
                                                                     {"code_verifier", v}});
    return res ? json::parse(res->body) : json();
  }
  std::string verifier, challenge;
};

// Run on each storage.
class PaymentLoginTest : public OnEachStorage<PaymentLoginFixture> {};
INSTANTIATE_TEST_SUITE_P(Storage, PaymentLoginTest, EachStorage(), StorageName);

TEST_P(PaymentLoginTest, ThePageShowsAnApproveButtonAndEchoesNothingUnescaped) {
  httplib::Params q = Request();
  q.erase("state");
  q.emplace("state", "<script>x</script>");
  auto res = http->Get("/payment/v0/oauth2/authorize", q, httplib::Headers{});
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_NE(res->body.find("value=\"approve\""), std::string::npos);
  EXPECT_EQ(res->body.find("<script>"), std::string::npos);
}

TEST_P(PaymentLoginTest, ApprovalRedirectsWithCodeAndState) {
  const std::string location = Approve();
  EXPECT_EQ(location.rfind("keepfall://zbd-callback?code=", 0), 0u) << location;
  EXPECT_EQ(Param(location, "state"), "st/1");  // sent as st%2F1; the test client decodes Location
  const json token = Token(Param(location, "code"), verifier);
  ASSERT_TRUE(token.contains("access_token")) << token.dump();
  auto user = http->Get("/payment/v0/user", {{"Authorization", "Bearer " + token["access_token"].get<std::string>()}});
  ASSERT_TRUE(user && user->status == 200);
  EXPECT_EQ(json::parse(user->body)["data"]["gamertag"], "satoshi_fan");
  // A code works once.
  EXPECT_EQ(Token(Param(location, "code"), verifier)["error"], "invalid_grant");
}

// Pages, codes and tokens are kept in the database: a restart (or another node) honours them.
TEST_P(PaymentLoginTest, OpenPagesCodesAndTokensOutliveARestart) {
  const std::string page = FormToken();
  const std::string code = Param(Approve(), "code");
  Restart();
  EXPECT_EQ(Decide(page)->status, 302);
  const json token = Token(code, verifier);
  ASSERT_TRUE(token.contains("access_token")) << token.dump();
  Restart();
  auto user = http->Get("/payment/v0/user", {{"Authorization", "Bearer " + token["access_token"].get<std::string>()}});
  ASSERT_TRUE(user);
  EXPECT_EQ(user->status, 200);
}

TEST_P(PaymentLoginTest, TheVerifierMustMatchTheChallenge) {
  struct Case {
    std::string verifier;
    const char* why;
  };
  const Case cases[] = {{crypto::RandomToken(32), "another verifier"},
                        {"short", "too short"},
                        {challenge, "the challenge itself"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const std::string code = Param(Approve(), "code");
    EXPECT_EQ(Token(code, c.verifier)["error"], "invalid_grant");
    EXPECT_EQ(Token(code, verifier)["error"], "invalid_grant");  // a failed try spends the code
  }
  const std::string code = Param(Approve(), "code");
  EXPECT_EQ(Token(code, verifier, "http://127.0.0.1:9/other")["error"], "invalid_grant");  // redirect must match
}

TEST_P(PaymentLoginTest, UntrustedRequestsAreRefusedOnThePageOrByRedirect) {
  auto res = http->Get("/payment/v0/oauth2/authorize", Request("https://evil.example/cb"), httplib::Headers{});
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 400);  // never redirected to an unknown address
  EXPECT_TRUE(res->get_header_value("Location").empty());

  res = http->Get("/payment/v0/oauth2/authorize", Request("keepfall://zbd-callback", "plain"), httplib::Headers{});
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 302);
  EXPECT_NE(res->get_header_value("Location").find("error=invalid_request"), std::string::npos);

  // Loopback redirects with any port are allowed for native apps.
  EXPECT_EQ(Approve("http://127.0.0.1:45678/callback").rfind("http://127.0.0.1:45678/callback?code=", 0), 0u);
}

TEST_P(PaymentLoginTest, OnlyLoopbackHttpAndRegisteredRedirectsAreAccepted) {
  struct Case {
    const char* uri;
    bool allowed;
  };
  const Case cases[] = {
      {"keepfall://zbd-callback", true},
      {"http://127.0.0.1:45678/callback", true},
      {"http://127.0.0.1/cb", true},
      {"http://127.0.0.1", true},
      {"http://localhost:8080/cb?x=1", true},
      {"http://[::1]:9/cb", true},
      {"http://127.0.0.1:65535", true},
      {"http://127.0.0.1:1@evil.example/cb", false},  // userinfo "127.0.0.1:1", host evil.example
      {"http://localhost:80@evil.example", false},
      {"http://localhost@evil.example/", false},
      {"http://127.0.0.1.evil.example/cb", false},
      {"http://localhost.evil.example", false},
      {"http://127.0.0.1:/cb", false},
      {"http://127.0.0.1:0/cb", false},
      {"http://127.0.0.1:65536/cb", false},
      {"http://127.0.0.1:80x/cb", false},
      {"http://127.0.0.1:8080/cb#frag", false},
      {"http://127.0.0.1:80\\@evil.example/", false},
      {"http://127.0.0.1/c b", false},
      {"https://127.0.0.1/cb", false},
      {"HTTP://127.0.0.1/cb", false},
      {"http://evil.example/http://127.0.0.1/", false},
      {"keepfall://zbd-callback/../x", false},
      {"keepfall://zbd-callback#x", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.uri);
    auto res = Page(c.uri);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, c.allowed ? 200 : 400);
    EXPECT_TRUE(res->get_header_value("Location").empty());
  }
}

TEST_P(PaymentLoginTest, TheApproveFormNeedsItsOwnPagesToken) {
  const std::string other = crypto::Base64Url(crypto::Sha256(crypto::RandomToken(32)));
  struct Case {
    const char* why;
    std::function<httplib::Result()> post;
  };
  const Case cases[] = {
      {"no page visited", [&] { return Decide(""); }},
      {"a made-up token", [&] { return Decide(crypto::RandomToken(32)); }},
      {"a page for another redirect", [&] { return Decide(FormToken("http://127.0.0.1:9/cb")); }},
      {"a page for another challenge",
       [&] {
         const std::string token = FormToken();
         httplib::Params form = Request();
         form.erase("code_challenge");
         form.emplace("code_challenge", other);
         form.emplace("decision", "approve");
         form.emplace("form_token", token);
         return PostForm(form, token);
       }},
      {"the page's token without its cookie (a POST from another site)",
       [&] {
         httplib::Params form = Request();
         form.emplace("decision", "approve");
         form.emplace("form_token", FormToken());
         return http->Post("/payment/v0/oauth2/authorize", form);
       }},
      {"the cookie of another page",
       [&] {
         const std::string mine = FormToken(), theirs = FormToken();
         httplib::Params form = Request();
         form.emplace("decision", "approve");
         form.emplace("form_token", mine);
         return PostForm(form, theirs);
       }},
      {"a token used twice",
       [&] {
         const std::string token = FormToken();
         EXPECT_EQ(Decide(token)->status, 302);
         return Decide(token);
       }},
      {"an expired page",
       [&] {
         const std::string token = FormToken();
         clock->AdvanceSeconds(options.payment.formLifetimeSeconds);
         return Decide(token);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    auto res = c.post();
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 400);
    EXPECT_TRUE(res->get_header_value("Location").empty());
  }
}

TEST_P(PaymentLoginTest, FormsCodesAndTokensAreCappedAndTheExpiredOnesSwept) {
  options.payment.maxEntries = 2;
  Restart();
  // Forms: two open pages fill the table; once they expire new pages open again.
  FormToken();
  FormToken();
  EXPECT_EQ(Page()->status, 503);
  clock->AdvanceSeconds(options.payment.formLifetimeSeconds);
  const std::string c1 = Param(Approve(), "code");
  Approve();
  // Codes: the third approval finds no room until the first two expire.
  EXPECT_NE(Approve().find("error=temporarily_unavailable"), std::string::npos);
  clock->AdvanceSeconds(options.payment.codeLifetimeSeconds);
  EXPECT_EQ(Token(c1, verifier)["error"], "invalid_grant");
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(Token(Param(Approve(), "code"), verifier).contains("access_token"));
  // Tokens: a third exchange finds no room until the first two expire.
  EXPECT_EQ(Token(Param(Approve(), "code"), verifier)["error"], "temporarily_unavailable");
  clock->AdvanceSeconds(options.payment.tokenLifetimeSeconds);
  EXPECT_TRUE(Token(Param(Approve(), "code"), verifier).contains("access_token"));
}

TEST_P(PaymentLoginTest, EveryPaymentPathIsRateLimitedPerAddress) {
  options.limits.clientRequestsPerSecond = 1;
  options.limits.clientBurst = 4;
  Restart();
  const std::function<httplib::Result()> calls[] = {
      [&] { return Page(); },
      [&] { return Decide(""); },
      [&] { return http->Post("/payment/v0/oauth2/token", httplib::Params{{"grant_type", "authorization_code"}}); },
      [&] { return http->Get("/payment/v0/user", httplib::Headers{{"Authorization", "Bearer x"}}); },
  };
  for (const auto& call : calls) EXPECT_NE(call()->status, 429);
  for (const auto& call : calls) {
    auto res = call();
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 429);
    EXPECT_EQ(res->get_header_value("Retry-After"), "1");
  }
  clock->AdvanceSeconds(1);
  EXPECT_EQ(Page()->status, 200);
}

TEST_P(PaymentLoginTest, GetUserDataLinksTheAccountAndNoSecretIsLogged) {
  eng::LogCapture log;
  const Player p = Login("linker");
  const std::string code = Param(Approve(), "code");
  const json params = {{"client_id", "keepfall"}, {"code_verifier", verifier}, {"grant_type", "authorization_code"},
                       {"redirect_uri", "keepfall://zbd-callback"}, {"code", code}};
  json wrong = params;
  wrong["code_verifier"] = crypto::RandomToken(32);
  const json refused = Call(p, "getUserData", wrong);
  EXPECT_EQ(refused["type"], "getUserData");
  EXPECT_FALSE(refused["success"]);

  const std::string code2 = Param(Approve(), "code");
  json good = params;
  good["code"] = code2;
  const json linked = Call(p, "getUserData", good);
  EXPECT_TRUE(linked["success"]) << linked.dump();
  EXPECT_EQ(linked["data"]["gamertag"], "satoshi_fan");
  EXPECT_EQ(linked["data"]["email"], "satoshi_fan@payments.local");
  Fund(p, 10);
  EXPECT_TRUE(Call(p, "withdraw", {{"amount", 10}})["success"]);
  Post("GetAccountInfo", std::string("{}"), p.ticket + "x");  // a rejected ticket is logged, redacted

  EXPECT_GT(log.Lines().size(), 0u);
  for (const auto& line : log.Lines()) {
    for (const std::string& secret : {p.ticket, p.ticket.substr(17), code, code2, verifier})
      EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
  }
}

}  // namespace
}  // namespace kfb::test
