/*
 * Runs a login by authorisation code with PKCE, from the approve page to the user record.
 * Authorize checks the request and stores a form entry, Decide spends that entry, and Issue stores
 * a code and redirects with it. Redeem spends the code and stores an access token, which User then
 * looks up. With autoApprove, Authorize goes straight to Issue. The stages share one table, where
 * the kind column keeps forms, codes and tokens apart.
 */
#include "PaymentService.h"

#include <nlohmann/json.hpp>

#include "Crypto.h"
#include "engine/core/Log.h"

namespace kfb {

using json = nlohmann::json;

namespace {

// An absent parameter reads as an empty string, so callers treat the two alike.
std::string Get(const PaymentService::Params& p, const char* key) {
  auto it = p.find(key);
  return it == p.end() ? std::string() : it->second;
}

bool IsUnreserved(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

PaymentService::Reply JsonReply(int status, const json& body) { return {status, "application/json", body.dump(), {}, {}}; }

// The value of one cookie in a Cookie header ("a=1; b=2"), or empty.
std::string CookieValue(const std::string& header, const std::string& name) {
  size_t at = 0;
  while (at < header.size()) {
    // The last cookie has no semicolon; min turns npos into the header's end, and the step past it
    // ends the loop.
    const size_t end = std::min(header.find(';', at), header.size());
    size_t start = at;
    while (start < end && header[start] == ' ') ++start;
    const std::string_view pair = std::string_view(header).substr(start, end - start);
    // The "=" must follow the name directly, so a search for "a" skips "ab=1". The size test comes
    // first to keep that index inside the pair.
    if (pair.size() > name.size() && pair.starts_with(name) && pair[name.size()] == '=')
      return std::string(pair.substr(name.size() + 1));
    at = end + 1;
  }
  return {};
}

PaymentService::Reply OAuthError(const std::string& error, const std::string& description) {
  return JsonReply(400, {{"error", error}, {"error_description", description}});
}

}  // namespace

std::string UrlEncode(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (char c : text) {
    if (IsUnreserved(c)) {
      out += c;
    } else {
      // Plain char may be signed, and a negative value would index outside the hex table. Byte
      // 0xE9 becomes "%E9".
      const auto u = static_cast<unsigned char>(c);
      out += '%';
      out += hex[u >> 4];
      out += hex[u & 15];
    }
  }
  return out;
}

// Both kinds of quote are escaped as well, so the result fits inside a quoted attribute, as
// Authorize uses it, and not only between tags.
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

bool PaymentService::VerifierMatches(const std::string& verifier, const std::string& challenge) {
  // These are the length limits RFC 7636 sets for a verifier; its characters are the unreserved
  // set tested next.
  if (verifier.size() < 43 || verifier.size() > 128) return false;
  for (char c : verifier)
    if (!IsUnreserved(c)) return false;
  return crypto::SafeEquals(crypto::Base64Url(crypto::Sha256(verifier)), challenge);
}

bool PaymentService::RedirectAllowed(const std::string& uri) const {
  // A registered address needs an exact match and skips the loopback rules below.
  for (const auto& allowed : _options.redirectUris)
    if (uri == allowed) return true;
  // These characters would let the address be read in more than one way: browsers take a backslash
  // for a slash, and a query appended after "#" would become part of the fragment.
  for (char c : uri)
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f || c == '\\' || c == '#') return false;
  const std::string_view scheme = "http://";
  if (!std::string_view(uri).starts_with(scheme)) return false;
  const size_t authorityEnd = uri.find_first_of("/?", scheme.size());
  const std::string_view authority =
      std::string_view(uri).substr(scheme.size(), authorityEnd == std::string::npos ? std::string::npos : authorityEnd - scheme.size());
  // Native apps receive the redirect on a loopback listener with any port (RFC 8252 7.3).
  for (const std::string_view host : {"127.0.0.1", "localhost", "[::1]"}) {
    if (!authority.starts_with(host)) continue;
    const std::string_view port = authority.substr(host.size());
    if (port.empty()) return true;
    // Whatever follows the host must be a colon and one to five digits. "localhost.example" leaves
    // ".example" and is refused here. The length limit also keeps number far from overflow.
    if (port[0] != ':' || port.size() < 2 || port.size() > 6) return false;
    int number = 0;
    for (char c : port.substr(1)) {
      if (c < '0' || c > '9') return false;
      number = number * 10 + (c - '0');
    }
    // Five digits can still exceed a port, so 70000 is refused, as is 0.
    return number >= 1 && number <= 65535;
  }
  return false;
}

// Authorize and Decide both run this before anything else, because their later errors are sent to
// redirect_uri and that address must have been accepted first.
std::string PaymentService::CheckRequest(const Params& p) const {
  if (Get(p, "client_id") != _options.clientId) return "Unknown client_id.";
  if (!RedirectAllowed(Get(p, "redirect_uri"))) return "The redirect_uri is not registered for this client.";
  return {};
}

bool PaymentService::Put(SqlConnection& conn, const char* kind, const std::string& secret, const Entry& entry) {
  const int64_t now = _clock.NowMs();
  auto count = [&] {
    auto st = conn.Prepare("SELECT COUNT(*) FROM payment_entries WHERE kind = ?");
    st.Bind(1, kind);
    return st.Step() ? st.Int(0) : 0;
  };
  int64_t held = count();
  // The next sweep time starts at 0, so the first call after a start normally sweeps. A full kind
  // sweeps regardless of the timer, since expired rows may be all that fills it.
  if (held >= _options.maxEntries || now >= _nextSweepMs) {
    conn.Prepare("DELETE FROM payment_entries WHERE expires_ms <= ?").Bind(1, now).Run();
    _nextSweepMs = now + 1000;
    // The sweep may have removed rows of this kind, so the earlier count no longer holds.
    held = count();
  }
  if (held >= _options.maxEntries) return false;
  conn.Prepare("INSERT INTO payment_entries(hash, kind, client_id, redirect_uri, challenge, account_id, email, gamertag, "
               "expires_ms) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)")
      .Bind(1, crypto::Hex(crypto::Sha256(secret))).Bind(2, kind).Bind(3, entry.clientId).Bind(4, entry.redirectUri)
      .Bind(5, entry.challenge).Bind(6, entry.account.id).Bind(7, entry.account.email).Bind(8, entry.account.gamertag)
      .Bind(9, entry.expiresMs)
      .Run();
  return true;
}

// Deleting and reading in one statement means a secret yields its entry once, with no gap between
// a lookup and a removal. Matching the kind as well keeps a form token from being spent as a code.
// The expiry is returned untested, so both callers compare it with the clock.
std::optional<PaymentService::Entry> PaymentService::Take(SqlConnection& conn, const char* kind, const std::string& secret) {
  auto st = conn.Prepare(
      "DELETE FROM payment_entries WHERE hash = ? AND kind = ? "
      "RETURNING client_id, redirect_uri, challenge, account_id, email, gamertag, expires_ms");
  st.Bind(1, crypto::Hex(crypto::Sha256(secret))).Bind(2, kind);
  if (!st.Step()) return std::nullopt;
  return Entry{st.Text(0), st.Text(1), st.Text(2), {st.Text(3), st.Text(4), st.Text(5)}, st.Int(6)};
}

PaymentService::Reply PaymentService::Redirect(const std::string& uri, const std::string& query) {
  Reply r;
  r.status = 302;
  r.contentType = "text/plain";
  r.location = uri + (uri.find('?') == std::string::npos ? "?" : "&") + query;
  return r;
}

// The html goes into the body unchanged, so callers must escape any request text they put in it.
PaymentService::Reply PaymentService::Page(int status, const std::string& html) {
  return {status, "text/html; charset=utf-8",
          "<!doctype html><html><head><meta charset=\"utf-8\"><title>Payment login</title></head><body>" + html +
              "</body></html>",
          {},
          {}};
}

PaymentService::Reply PaymentService::Authorize(const Params& q) {
  // Without a trusted client and redirect address the error is shown here, never redirected.
  if (const std::string problem = CheckRequest(q); !problem.empty()) return Page(400, "<p>" + HtmlEscape(problem) + "</p>");
  const std::string redirect = Get(q, "redirect_uri");
  const std::string state = Get(q, "state");
  // The client's state is echoed on success and on error so that it can match the reply to its
  // request; an empty one is left out.
  const std::string stateQuery = state.empty() ? "" : "&state=" + UrlEncode(state);
  if (Get(q, "response_type") != "code")
    return Redirect(redirect, "error=unsupported_response_type" + stateQuery);
  // A SHA-256 digest is 32 bytes, which is 43 base64url characters without padding, so no other
  // length could ever match a verifier.
  if (Get(q, "code_challenge_method") != "S256" || Get(q, "code_challenge").size() != 43)
    return Redirect(redirect, "error=invalid_request&error_description=PKCE+S256+required" + stateQuery);
  // No form entry or cookie is made on this path, and the empty tag makes Issue create a new
  // account each time.
  if (_options.autoApprove) return Issue(q, {});

  const std::string formToken = crypto::RandomToken(32);
  // The entry records the client, address and challenge the page was opened with; Decide refuses a
  // form that returns different ones.
  const Entry form{Get(q, "client_id"), redirect, Get(q, "code_challenge"), {}, _clock.NowMs() + _options.formLifetimeSeconds * 1000};
  if (!_db.Write([&](SqlConnection& conn) { return Put(conn, "form", formToken, form); }))
    return Page(503, "<p>Too many logins are open; try again in a few minutes.</p>");
  std::string hidden = "<input type=\"hidden\" name=\"form_token\" value=\"" + formToken + "\">";
  // The request travels through the page in hidden fields, because Decide and Issue read it from
  // the posted form. The values come from the query string and must be escaped.
  for (const char* key : {"client_id", "redirect_uri", "code_challenge", "code_challenge_method", "state", "scope", "response_type"})
    hidden += "<input type=\"hidden\" name=\"" + std::string(key) + "\" value=\"" + HtmlEscape(Get(q, key)) + "\">";
  Reply page = Page(200,
              "<h1>Link your payment account</h1><p>The game <b>" + HtmlEscape(Get(q, "client_id")) +
                  "</b> asks to read your e-mail address and gamer tag.</p>"
                  "<form method=\"post\" action=\"authorize\">" + hidden +
                  "<label>Gamer tag <input name=\"gamertag\" maxlength=\"32\"></label> "
                  "<button name=\"decision\" value=\"approve\">Approve</button> "
                  "<button name=\"decision\" value=\"deny\">Deny</button></form>");
  // The token goes out twice, in the hidden field and in this cookie, and Decide needs both to
  // agree. Opening a second page replaces the cookie, so the first page can then no longer be
  // submitted.
  page.cookie = std::string(kFormCookie) + "=" + formToken + "; Path=/payment/; HttpOnly; SameSite=Strict";
  return page;
}

PaymentService::Reply PaymentService::Decide(const Params& form, const std::string& cookieHeader) {
  if (const std::string problem = CheckRequest(form); !problem.empty()) return Page(400, "<p>" + HtmlEscape(problem) + "</p>");
  {
    const std::string token = Get(form, "form_token");
    // One decision per page: the page's entry is spent whatever this one says.
    const std::optional<Entry> page = token.empty() ? std::nullopt : _db.Write([&](SqlConnection& conn) { return Take(conn, "form", token); });
    // The test for an entry comes first because the later ones read through it. Take does not look
    // at the expiry, so it is tested here. A denial has to pass these checks too.
    const bool valid = page && crypto::SafeEquals(CookieValue(cookieHeader, kFormCookie), token) &&
                       page->expiresMs > _clock.NowMs() && page->clientId == Get(form, "client_id") &&
                       page->redirectUri == Get(form, "redirect_uri") && page->challenge == Get(form, "code_challenge");
    if (!valid) return Page(400, "<p>This login page has expired or was not opened here; start the login again.</p>");
  }
  const std::string state = Get(form, "state");
  const std::string stateQuery = state.empty() ? "" : "&state=" + UrlEncode(state);
  // Anything other than "approve", including a missing decision, counts as a denial.
  if (Get(form, "decision") != "approve") return Redirect(Get(form, "redirect_uri"), "error=access_denied" + stateQuery);
  // The method is not kept in the page's entry, so the posted value is tested again.
  if (Get(form, "code_challenge_method") != "S256" || Get(form, "code_challenge").size() != 43)
    return Redirect(Get(form, "redirect_uri"), "error=invalid_request" + stateQuery);
  // The page's maxlength binds only the browser, so the limit is applied again here. Characters
  // outside the unreserved set are dropped: "Ann Lee!" becomes "AnnLee". If nothing is left, Issue
  // treats the tag as missing.
  std::string tag;
  for (char c : Get(form, "gamertag"))
    if (IsUnreserved(c) && tag.size() < 32) tag += c;
  return Issue(form, tag);
}

PaymentService::Reply PaymentService::Issue(const Params& p, const std::string& gamertag) {
  const std::string code = crypto::RandomToken(32);
  // The local service's accounts are their gamer tags: approving as the same tag again is the
  // same account (and so the same payout destination); without a tag it is a new account.
  Account account;
  // Either way the id is 16 hex digits: eight random bytes, or the first half of a hash's first 32
  // digits. It is set first because a missing gamer tag is built from it, and the e-mail from the
  // tag.
  account.id = gamertag.empty() ? crypto::Hex(crypto::RandomBytes(8)) : crypto::Hex(crypto::Sha256(gamertag)).substr(0, 16);
  account.gamertag = gamertag.empty() ? "player" + account.id.substr(0, 6) : gamertag;
  account.email = account.gamertag + "@payments.local";
  // The code carries the client, address and challenge along, since the token request is a
  // separate call and Redeem compares it with these.
  const Entry grant{Get(p, "client_id"), Get(p, "redirect_uri"), Get(p, "code_challenge"), account,
                    _clock.NowMs() + _options.codeLifetimeSeconds * 1000};
  const std::string state = Get(p, "state");
  // A full table is reported to the client by redirect, with its state, and no code is handed out.
  if (!_db.Write([&](SqlConnection& conn) { return Put(conn, "code", code, grant); }))
    return Redirect(grant.redirectUri, "error=temporarily_unavailable" + (state.empty() ? "" : "&state=" + UrlEncode(state)));
  return Redirect(Get(p, "redirect_uri"), "code=" + code + (state.empty() ? "" : "&state=" + UrlEncode(state)));
}

PaymentService::Exchange PaymentService::Redeem(SqlConnection& conn, const Params& form) {
  Exchange result;
  // Fills in the error and returns a copy of result, whose ok is still false.
  auto fail = [&](const char* error, const char* description) {
    result.error = error;
    result.description = description;
    return result;
  };
  if (Get(form, "grant_type") != "authorization_code") return fail("unsupported_grant_type", "Only authorization_code is supported.");
  const std::string code = Get(form, "code");
  if (code.empty()) return fail("invalid_request", "The code is missing.");
  // One attempt per code, right or wrong.
  const std::optional<Entry> taken = Take(conn, "code", code);
  if (!taken) return fail("invalid_grant", "Unknown or used code.");
  const Entry& grant = *taken;
  // Take has already removed the code, so this and each later refusal leaves it spent within the
  // caller's write job, and a corrected retry needs a new login. The expiry millisecond itself
  // already counts as expired.
  if (grant.expiresMs <= _clock.NowMs()) return fail("invalid_grant", "The code has expired.");
  if (Get(form, "client_id") != grant.clientId) return fail("invalid_client", "The client_id does not match the code.");
  if (Get(form, "redirect_uri") != grant.redirectUri) return fail("invalid_grant", "The redirect_uri does not match the code.");
  // Only the party that began the login knows the verifier behind the challenge, so a copied code
  // alone is not enough to obtain a token.
  if (!VerifierMatches(Get(form, "code_verifier"), grant.challenge)) {
    eng::Log::Warning("Payment service: PKCE verification failed for code ", eng::Log::Redact(code));
    return fail("invalid_grant", "The code_verifier does not match the code_challenge.");
  }
  const std::string accessToken = crypto::RandomToken(32);
  // A token entry needs only the account and an expiry, as User reads nothing else. The token is
  // put in result after the store succeeds, so a refused one is never returned.
  if (!Put(conn, "token", accessToken, {{}, {}, {}, grant.account, _clock.NowMs() + _options.tokenLifetimeSeconds * 1000}))
    return fail("temporarily_unavailable", "Too many open tokens; try again later.");
  result.accessToken = accessToken;
  result.account = grant.account;
  result.ok = true;
  return result;
}

PaymentService::Reply PaymentService::Token(const Params& form) {
  // Spending the code and storing the token share one write job.
  const Exchange e = _db.Write([&](SqlConnection& conn) { return Redeem(conn, form); });
  if (!e.ok) return OAuthError(e.error, e.description);
  return JsonReply(200, {{"access_token", e.accessToken}, {"token_type", "Bearer"},
                         {"expires_in", _options.tokenLifetimeSeconds}, {"scope", "user"}});
}

PaymentService::Reply PaymentService::User(const std::string& authorization) {
  const std::string prefix = "Bearer ";
  // The comparison is case-sensitive, and a header shorter than the prefix simply compares
  // unequal.
  if (authorization.compare(0, prefix.size(), prefix) != 0) return JsonReply(401, {{"success", false}, {"message", "Unauthorized"}});
  auto conn = _db.Acquire();
  // Unlike a form or code, a token is read without being removed, so it works repeatedly until it
  // expires. The time condition excludes expired rows that no sweep has deleted yet.
  auto st = conn->Prepare("SELECT account_id, email, gamertag FROM payment_entries WHERE hash = ? AND kind = 'token' AND expires_ms > ?");
  st.Bind(1, crypto::Hex(crypto::Sha256(authorization.substr(prefix.size())))).Bind(2, _clock.NowMs());
  // An unknown token and an expired one get the same answer as a missing header.
  if (!st.Step()) return JsonReply(401, {{"success", false}, {"message", "Unauthorized"}});
  return JsonReply(200, {{"success", true}, {"data", {{"id", st.Text(0)}, {"email", st.Text(1)}, {"gamertag", st.Text(2)}}}});
}

}  // namespace kfb
