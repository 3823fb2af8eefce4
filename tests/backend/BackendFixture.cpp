/*
 * Links a payment account to a test player by walking the OAuth authorization-code flow with PKCE.
 * The authorize request carries the hash of a random verifier, the redirect brings back a code,
 * and a cloud function call then presents code and verifier together. Both steps talk to the
 * fixture's running server, so Start must come first.
 */
#include "BackendFixture.h"

#include "backend/Crypto.h"

namespace kfb::test {

namespace {

std::string QueryValue(const std::string& url, const std::string& key) {
  const size_t at = url.find(key + "=");
  if (at == std::string::npos) return {};
  const size_t start = at + key.size() + 1;
  // With no '&' after the value the count becomes huge and substr stops at the end:
  // "cb?code=ab&state=s1" and "cb?code=ab" both give "ab".
  return url.substr(start, url.find('&', start) - start);
}

}  // namespace

json BackendFixture::LinkPayment(const Player& p) {
  const std::string verifier = crypto::RandomToken(32);
  const std::string challenge = crypto::Base64Url(crypto::Sha256(verifier));
  const std::string path = "/payment/v0/oauth2/authorize?redirect_uri=keepfall%3A%2F%2Fzbd-callback&scope=user&client_id=keepfall"
                           "&response_type=code&code_challenge=" + challenge + "&code_challenge_method=S256&state=s1";
  auto res = http->Get(path.c_str());
  EXPECT_TRUE(res && res->status == 302);
  if (!res) return {};
  const std::string code = QueryValue(res->get_header_value("Location"), "code");
  return Call(p, "getUserData",
              {{"client_id", "keepfall"}, {"code_verifier", verifier}, {"grant_type", "authorization_code"},
               {"redirect_uri", "keepfall://zbd-callback"}, {"code", code}});
}

}  // namespace kfb::test
