/*
 * Acts as a small OAuth 2.0 authorization server with PKCE, keeping accounts, grants and tokens in
 * maps guarded by one mutex. Authorize shows a consent page, or goes straight to Issue when
 * autoApprove is set; Decide handles the posted answer. Issue creates an account and sends a
 * one-time code back in the redirect, Redeem trades that code and its verifier for an access
 * token, and User returns the account behind a token. Codes and tokens are stored under their
 * SHA-256 digests, so the map keys are not the usable values.
 */
#include "PaymentService.h"

#include <nlohmann/json.hpp>

#include "Crypto.h"
#include "engine/core/Log.h"

namespace kfb {

using json = nlohmann::json;

namespace {

// A missing parameter reads as an empty string, so the checks below treat absent and empty alike.
std::string Get(const PaymentService::Params& p, const char* key) {
  auto it = p.find(key);
  return it == p.end() ? std::string() : it->second;
}

bool IsUnreserved(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

PaymentService::Reply JsonReply(int status, const json& body) { return {status, "application/json", body.dump(), {}}; }

PaymentService::Reply OAuthError(const std::string& error, const std::string& description) {
  return JsonReply(400, {{"error", error}, {"error_description", description}});
}

}  // namespace

// Encodes byte by byte, so the UTF-8 bytes C3 A9 become %C3%A9. The unsigned cast matters: a
// negative char would give a negative index into hex.
std::string UrlEncode(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (char c : text) {
    if (IsUnreserved(c)) {
      out += c;
    } else {
      const auto u = static_cast<unsigned char>(c);
      out += '%';
      out += hex[u >> 4];
      out += hex[u & 15];
    }
  }
  return out;
}

// Quotes are escaped too, because Authorize puts values inside double-quoted attributes.
std::string HtmlEscape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

// The PKCE S256 check: the verifier must hash to the challenge sent with the login request. RFC
// 7636 allows 43 to 128 unreserved characters for it. A 32-byte digest encodes to 43 characters,
// which is why Authorize and Decide want a challenge of that size.
bool PaymentService::VerifierMatches(const std::string& verifier, const std::string& challenge) {
  if (verifier.size() < 43 || verifier.size() > 128) return false;
  for (char c : verifier)
    if (!IsUnreserved(c)) return false;
  return crypto::SafeEquals(crypto::Base64Url(crypto::Sha256(verifier)), challenge);
}

bool PaymentService::RedirectAllowed(const std::string& uri) const {
  // Redirect appends its query at the end of the address; after a '#' it would fall into the
  // fragment, which browsers do not send to the server.
  if (uri.find('#') != std::string::npos) return false;
  for (const auto& allowed : _options.redirectUris)
    if (uri == allowed) return true;
  // Native apps receive the redirect on a loopback listener with any port (RFC 8252 7.3).
  for (const char* host : {"http://127.0.0.1", "http://localhost", "http://[::1]"}) {
    const std::string prefix = host;
    if (uri.compare(0, prefix.size(), prefix) != 0) continue;
    const char next = uri.size() > prefix.size() ? uri[prefix.size()] : '\0';
    if (next == ':' || next == '/' || next == '\0') return true;
  }
  return false;
}

std::string PaymentService::CheckRequest(const Params& p) const {
  if (Get(p, "client_id") != _options.clientId) return "Unknown client_id.";
  if (!RedirectAllowed(Get(p, "redirect_uri"))) return "The redirect_uri is not registered for this client.";
  return {};
}

PaymentService::Reply PaymentService::Redirect(const std::string& uri, const std::string& query) {
  Reply r;
  r.status = 302;
  r.contentType = "text/plain";
  // An address that already has a query is extended with '&', so cb?a=1 becomes cb?a=1&code=...
  // and keeps its own parameter. Callers encode the values in query.
  r.location = uri + (uri.find('?') == std::string::npos ? "?" : "&") + query;
  return r;
}

// html goes into the page as it is, so callers must escape request values first.
PaymentService::Reply PaymentService::Page(int status, const std::string& html) {
  return {status, "text/html; charset=utf-8",
          "<!doctype html><html><head><meta charset=\"utf-8\"><title>Payment login</title></head><body>" + html +
              "</body></html>",
          {}};
}

PaymentService::Reply PaymentService::Authorize(const Params& q) {
  // Without a trusted client and redirect address the error is shown here, never redirected.
  if (const std::string problem = CheckRequest(q); !problem.empty()) return Page(400, "<p>" + HtmlEscape(problem) + "</p>");
  const std::string redirect = Get(q, "redirect_uri");
  const std::string state = Get(q, "state");
  const std::string stateQuery = state.empty() ? "" : "&state=" + UrlEncode(state);
  if (Get(q, "response_type") != "code")
    return Redirect(redirect, "error=unsupported_response_type" + stateQuery);
  if (Get(q, "code_challenge_method") != "S256" || Get(q, "code_challenge").size() != 43)
    return Redirect(redirect, "error=invalid_request&error_description=PKCE+S256+required" + stateQuery);
  if (_options.autoApprove) return Issue(q, {});

  std::string hidden;
  // Nothing is stored between showing the page and the answer; the form itself carries the request
  // parameters back to Decide.
  for (const char* key : {"client_id", "redirect_uri", "code_challenge", "code_challenge_method", "state", "scope", "response_type"})
    hidden += "<input type=\"hidden\" name=\"" + std::string(key) + "\" value=\"" + HtmlEscape(Get(q, key)) + "\">";
  return Page(200,
              "<h1>Link your payment account</h1><p>The game <b>" + HtmlEscape(Get(q, "client_id")) +
                  "</b> asks to read your e-mail address and gamer tag.</p>"
                  "<form method=\"post\" action=\"authorize\">" + hidden +
                  "<label>Gamer tag <input name=\"gamertag\" maxlength=\"32\"></label> "
                  "<button name=\"decision\" value=\"approve\">Approve</button> "
                  "<button name=\"decision\" value=\"deny\">Deny</button></form>");
}

PaymentService::Reply PaymentService::Decide(const Params& form) {
  // The fields come back from the browser and may differ from those Authorize saw, so client,
  // redirect address and challenge are checked again.
  if (const std::string problem = CheckRequest(form); !problem.empty()) return Page(400, "<p>" + HtmlEscape(problem) + "</p>");
  const std::string state = Get(form, "state");
  const std::string stateQuery = state.empty() ? "" : "&state=" + UrlEncode(state);
  if (Get(form, "decision") != "approve") return Redirect(Get(form, "redirect_uri"), "error=access_denied" + stateQuery);
  if (Get(form, "code_challenge_method") != "S256" || Get(form, "code_challenge").size() != 43)
    return Redirect(Get(form, "redirect_uri"), "error=invalid_request" + stateQuery);
  std::string tag;
  // Characters outside the unreserved set are dropped, not refused: "Jo hn!" becomes "John". If
  // none remain, Issue makes up a tag. The form's maxlength binds only the browser, so the limit
  // of 32 is applied here as well.
  for (char c : Get(form, "gamertag"))
    if (IsUnreserved(c) && tag.size() < 32) tag += c;
  return Issue(form, tag);
}

// Both callers have run CheckRequest and tested the challenge length by this point. Each call
// creates a new account, so a repeated login does not return the earlier one.
PaymentService::Reply PaymentService::Issue(const Params& p, const std::string& gamertag) {
  const std::string code = crypto::RandomToken(32);
  Account account;
  account.id = crypto::Hex(crypto::RandomBytes(8));
  account.gamertag = gamertag.empty() ? "player" + account.id.substr(0, 6) : gamertag;
  account.email = account.gamertag + "@payments.local";
  // The grant remembers client, redirect address and challenge so that Redeem can hold the token
  // request to the same values. Lifetimes are in seconds and the clock in milliseconds, hence the
  // factor 1000.
  Grant grant{Get(p, "client_id"), Get(p, "redirect_uri"), Get(p, "code_challenge"), account.id,
              _clock.NowMs() + _options.codeLifetimeSeconds * 1000};
  {
    std::lock_guard lock(_mutex);
    _accounts[account.id] = account;
    _grants[crypto::Sha256(code)] = std::move(grant);
  }
  const std::string state = Get(p, "state");
  return Redirect(Get(p, "redirect_uri"), "code=" + code + (state.empty() ? "" : "&state=" + UrlEncode(state)));
}

PaymentService::Exchange PaymentService::Redeem(const Params& form) {
  Exchange result;
  auto fail = [&](const char* error, const char* description) {
    result.error = error;
    result.description = description;
    return result;
  };
  if (Get(form, "grant_type") != "authorization_code") return fail("unsupported_grant_type", "Only authorization_code is supported.");
  const std::string code = Get(form, "code");
  if (code.empty()) return fail("invalid_request", "The code is missing.");
  Grant grant;
  {
    std::lock_guard lock(_mutex);
    auto it = _grants.find(crypto::Sha256(code));
    if (it == _grants.end()) return fail("invalid_grant", "Unknown or used code.");
    // Copied out because the entry is erased and the checks after this block run without the
    // mutex. Finding and erasing under one lock lets just one of two simultaneous requests have
    // the grant.
    grant = it->second;
    _grants.erase(it);  // one attempt per code, right or wrong
  }
  if (grant.expiresMs <= _clock.NowMs()) return fail("invalid_grant", "The code has expired.");
  if (Get(form, "client_id") != grant.clientId) return fail("invalid_client", "The client_id does not match the code.");
  if (Get(form, "redirect_uri") != grant.redirectUri) return fail("invalid_grant", "The redirect_uri does not match the code.");
  if (!VerifierMatches(Get(form, "code_verifier"), grant.challenge)) {
    eng::Log::Warning("Payment service: PKCE verification failed for code ", eng::Log::Redact(code));
    return fail("invalid_grant", "The code_verifier does not match the code_challenge.");
  }
  result.accessToken = crypto::RandomToken(32);
  std::lock_guard lock(_mutex);
  // Issue stored this account under the same lock as the grant, so the lookup finds it and does
  // not insert an empty one.
  result.account = _accounts[grant.accountId];
  _tokens[crypto::Sha256(result.accessToken)] = {grant.accountId, _clock.NowMs() + _options.tokenLifetimeSeconds * 1000};
  result.ok = true;
  return result;
}

PaymentService::Reply PaymentService::Token(const Params& form) {
  const Exchange e = Redeem(form);
  if (!e.ok) return OAuthError(e.error, e.description);
  return JsonReply(200, {{"access_token", e.accessToken}, {"token_type", "Bearer"},
                         {"expires_in", _options.tokenLifetimeSeconds}, {"scope", "user"}});
}

PaymentService::Reply PaymentService::User(const std::string& authorization) {
  const std::string prefix = "Bearer ";
  // The scheme must match "Bearer" and one space exactly, letter case included.
  if (authorization.compare(0, prefix.size(), prefix) != 0) return JsonReply(401, {{"success", false}, {"message", "Unauthorized"}});
  std::lock_guard lock(_mutex);
  auto it = _tokens.find(crypto::Sha256(authorization.substr(prefix.size())));
  if (it == _tokens.end() || it->second.expiresMs <= _clock.NowMs())
    return JsonReply(401, {{"success", false}, {"message", "Unauthorized"}});
  // This is a reference into the map, so the lock has to last until the reply is built.
  const Account& a = _accounts[it->second.accountId];
  return JsonReply(200, {{"success", true}, {"data", {{"id", a.id}, {"email", a.email}, {"gamertag", a.gamertag}}}});
}

}  // namespace kfb
