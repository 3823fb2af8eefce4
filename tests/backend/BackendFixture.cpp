/*
 * Walks the payment authorisation flow as a browser and app would, from the authorise page to the
 * code exchange. With a gamer tag, LinkPayment reads the page's token through FormToken and
 * approves through PostForm; without one, the first GET must redirect by itself. Either way the
 * redirect's code goes to getUserData with the verifier.
 */
#include "BackendFixture.h"

#include "backend/Crypto.h"

namespace kfb::test {

namespace {

// The value is returned without percent-decoding. When no '&' follows, the length passed is larger
// than what remains and substr stops at the end.
std::string QueryValue(const std::string& url, const std::string& key) {
  const size_t at = url.find(key + "=");
  if (at == std::string::npos) return {};
  const size_t start = at + key.size() + 1;
  return url.substr(start, url.find('&', start) - start);
}

}  // namespace

std::string BackendFixture::FormToken(const httplib::Params& request) {
  auto res = http->Get("/payment/v0/oauth2/authorize", request, httplib::Headers{});
  EXPECT_TRUE(res && res->status == 200);
  if (!res) return {};
  const std::string marker = "name=\"form_token\" value=\"";
  const size_t at = res->body.find(marker);
  if (at == std::string::npos) return {};
  const size_t start = at + marker.size();
  const std::string token = res->body.substr(start, res->body.find('"', start) - start);
  const std::string cookie = res->get_header_value("Set-Cookie");
  // Searching backwards from position 0 tests for a prefix, so the cookie must open with the
  // page's own token.
  EXPECT_EQ(cookie.rfind("kf_payment_form=" + token + ";", 0), 0u) << cookie;
  EXPECT_NE(cookie.find("SameSite=Strict"), std::string::npos) << cookie;
  return token;
}

httplib::Result BackendFixture::PostForm(const httplib::Params& form, const std::string& formToken) {
  // The extra cookie in front makes the server pick its own out of several.
  return http->Post("/payment/v0/oauth2/authorize", httplib::Headers{{"Cookie", "other=1; kf_payment_form=" + formToken}},
                    form);
}

json BackendFixture::LinkPayment(const Player& p, const std::string& gamertag) {
  const std::string verifier = crypto::RandomToken(32);
  httplib::Params request = {{"client_id", "keepfall"}, {"redirect_uri", "keepfall://zbd-callback"}, {"response_type", "code"},
                             {"scope", "user"}, {"code_challenge", crypto::Base64Url(crypto::Sha256(verifier))},
                             {"code_challenge_method", "S256"}, {"state", "s1"}};
  auto approve = [&] {
    if (gamertag.empty()) return http->Get("/payment/v0/oauth2/authorize", request, httplib::Headers{});
    // Fetched before the form fields join the request, so the page sees only the authorisation
    // parameters.
    const std::string token = FormToken(request);
    request.emplace("form_token", token);
    request.emplace("decision", "approve");
    request.emplace("gamertag", gamertag);
    return PostForm(request, token);
  };
  auto res = approve();
  EXPECT_TRUE(res && res->status == 302);
  if (!res) return {};
  const std::string code = QueryValue(res->get_header_value("Location"), "code");
  return Call(p, "getUserData",
              {{"client_id", "keepfall"}, {"code_verifier", verifier}, {"grant_type", "authorization_code"},
               {"redirect_uri", "keepfall://zbd-callback"}, {"code", code}});
}

}  // namespace kfb::test
