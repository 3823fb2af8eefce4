// The payment service's OAuth 2 side, served by the local backend: the authorisation page
// (authorisation-code flow, PKCE S256 only), the token exchange and the user-info call.
// Approve-page form tokens, codes and tokens live in memory, keyed by their SHA-256, never by
// their text; each expires, expired ones are swept, and each kind is capped at
// PaymentServiceOptions::maxEntries so unauthenticated callers cannot grow the server.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>

#include "Clock.h"
#include "ServerOptions.h"

namespace kfb {

class PaymentService {
 public:
  PaymentService(const PaymentServiceOptions& options, const Clock& clock) : _options(options), _clock(clock) {}

  using Params = std::map<std::string, std::string>;
  struct Reply {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    std::string location;  // set for redirects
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
  // POST from the approve page's form; it must carry the page's one-use "form_token",
  // bound to the same client, redirect address and challenge (a forged POST has none).
  Reply Decide(const Params& form);
  // POST of the token endpoint (form or JSON fields).
  Reply Token(const Params& form);
  // GET of the user record with "Authorization: Bearer <token>".
  Reply User(const std::string& authorization);
  // The code-for-token exchange with every check of the token endpoint; "getUserData" uses it.
  Exchange Redeem(const Params& form);

  // The checks the token endpoint applies to a verifier and its challenge (RFC 7636 S256).
  static bool VerifierMatches(const std::string& verifier, const std::string& challenge);
  // A registered address exactly, or a loopback http address (RFC 8252 7.3): "http://", host
  // 127.0.0.1, [::1] or localhost, an optional numeric port, then nothing or a path/query;
  // no userinfo, no fragment, no backslash, space or control character anywhere.
  bool RedirectAllowed(const std::string& uri) const;

 private:
  struct Form {
    std::string clientId, redirectUri, challenge;
    int64_t expiresMs = 0;
  };
  struct Grant {
    std::string clientId, redirectUri, challenge;
    Account account;
    int64_t expiresMs = 0;
  };
  struct Issued {
    Account account;
    int64_t expiresMs = 0;
  };
  // Makes room for one more entry in table: sweeps the expired ones of every table when
  // table is full or a second has passed; false when it is still full. Call with _mutex held.
  template <typename Table>
  bool Room(Table& table, int64_t nowMs);

  // The authorisation request's problem, or empty when it may go on.
  std::string CheckRequest(const Params& p) const;
  Reply Issue(const Params& p, const std::string& gamertag);
  static Reply Redirect(const std::string& uri, const std::string& query);
  static Reply Page(int status, const std::string& html);

  const PaymentServiceOptions& _options;
  const Clock& _clock;
  std::mutex _mutex;
  int64_t _nextSweepMs = 0;
  std::unordered_map<std::string, Form> _forms;
  std::unordered_map<std::string, Grant> _grants;
  std::unordered_map<std::string, Issued> _tokens;
};

// Percent-encodes everything but the RFC 3986 unreserved characters.
std::string UrlEncode(const std::string& text);
std::string HtmlEscape(const std::string& text);

}  // namespace kfb
