// The payment service's OAuth 2 side, served by the local backend: the authorisation page
// (authorisation-code flow, PKCE S256 only), the token exchange and the user-info call.
// Approve-page form tokens, codes and tokens are kept in the database (payment_entries), keyed
// by their SHA-256, never by their text, so any node on the database honours them and they
// outlive a restart; each expires, expired ones are swept, and each kind is capped at
// PaymentServiceOptions::maxEntries so unauthenticated callers cannot grow the database.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "Clock.h"
#include "ServerOptions.h"
#include "Storage.h"

namespace kfb {

class PaymentService {
 public:
  PaymentService(const PaymentServiceOptions& options, const Clock& clock, Storage& db)
      : _options(options), _clock(clock), _db(db) {}

  using Params = std::map<std::string, std::string>;
  struct Reply {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    std::string location;  // set for redirects
    std::string cookie;    // a Set-Cookie value, when set
  };
  struct Account {
    std::string id, email, gamertag;
  };
  struct Exchange {
    bool ok = false;
    std::string error, description;  // OAuth error code and text when not ok
    Account account;
    std::string accessToken;
  };

  // GET of the authorisation page: the approve page, or with autoApprove a redirect at once.
  Reply Authorize(const Params& query);
  // POST from the approve page's form. It must carry the page's one-use "form_token", bound
  // to the same client, redirect address and challenge, and the browser must send the same
  // token back in the page's SameSite=Strict cookie, which a POST from another site lacks.
  Reply Decide(const Params& form, const std::string& cookieHeader);

  static constexpr const char* kFormCookie = "kf_payment_form";
  // POST of the token endpoint (form or JSON fields).
  Reply Token(const Params& form);
  // GET of the user record with "Authorization: Bearer <token>".
  Reply User(const std::string& authorization);
  // The code-for-token exchange with every check of the token endpoint, inside the caller's
  // write job ("getUserData" uses it): the code is spent when that job commits.
  Exchange Redeem(SqlConnection& conn, const Params& form);

  // The checks the token endpoint applies to a verifier and its challenge (RFC 7636 S256).
  static bool VerifierMatches(const std::string& verifier, const std::string& challenge);
  // A registered address exactly, or a loopback http address (RFC 8252 7.3): "http://", host
  // 127.0.0.1, [::1] or localhost, an optional numeric port, then nothing or a path/query;
  // no userinfo, no fragment, no backslash, space or control character anywhere.
  bool RedirectAllowed(const std::string& uri) const;

 private:
  // An open approve page ("form"), a code ("code") or an access token ("token"); a page has
  // no account yet, a token no client.
  struct Entry {
    std::string clientId, redirectUri, challenge;
    Account account;
    int64_t expiresMs = 0;
  };
  // Stores entry under the secret's hash when its kind has room: the expired entries of every
  // kind are swept first when the kind is full or a second has passed. False when still full.
  bool Put(SqlConnection& conn, const char* kind, const std::string& secret, const Entry& entry);
  // Removes and returns the entry (one use), expired or not.
  static std::optional<Entry> Take(SqlConnection& conn, const char* kind, const std::string& secret);

  // The authorisation request's problem, or empty when it may go on.
  std::string CheckRequest(const Params& p) const;
  Reply Issue(const Params& p, const std::string& gamertag);
  static Reply Redirect(const std::string& uri, const std::string& query);
  static Reply Page(int status, const std::string& html);

  const PaymentServiceOptions& _options;
  const Clock& _clock;
  Storage& _db;
  std::atomic<int64_t> _nextSweepMs = 0;  // this node's own pace; any node's sweep serves all
};

// Percent-encodes everything but the RFC 3986 unreserved characters.
std::string UrlEncode(const std::string& text);
std::string HtmlEscape(const std::string& text);

}  // namespace kfb
