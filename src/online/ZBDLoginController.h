// Links the player's payment-service account (the one satoshi cash-outs are paid to) with the
// OAuth 2 authorization-code flow with PKCE (S256): the authorization page opens in the system
// browser, the redirect comes back as a deep link (on the desktop through the loopback redirect
// listener, or `--deep-link` at start), and the code and verifier go to the backend function
// "getUserData", which exchanges them and answers with the account's e-mail and gamer tag. The
// client never sees a token. One per process (the first stays and survives scene loads).
//
// The pending login ("verifier", "state" and the redirect used) is kept in the key-value store
// so that it survives a restart while the browser is open; it is spent by the first redirect
// that carries its state, so a replayed redirect is ignored. Neither the code nor the verifier
// is ever logged in full.
#pragma once

#include "engine/assets/Fields.h"
#include "engine/assets/References.h"
#include "engine/core/Component.h"
#include "engine/ui/Text.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

class ZBDLoginController final : public eng::Component {
 public:
  static ZBDLoginController* instance() { return _instance; }
  // The settings keys that hold a login in flight (its code verifier and state): secrets that
  // never leave the device, not even inside a replay.
  static constexpr const char* kPendingKeys[] = {"verifier", "state", "redirect"};

  std::string baseUrl;       // "" = the online configuration's payment address; ends in "/"
  std::string clientId;      // "" = the online configuration's
  std::string redirectUrl;   // "" = the online configuration's deep-link address
  // On the desktop the browser returns to a loopback listener instead of the app's deep link.
  bool useLoopbackRedirect = true;
  std::string zbdTag, zbdEmail;
  eng::ObjectRef<eng::Text> emailText;
  eng::ObjectRef<eng::Text> GamerTagText;
  bool LoggedIn = false;
  bool WannaUseFirebase = false;
  ENG_FIELDS(baseUrl, clientId, redirectUrl, useLoopbackRedirect, zbdTag, zbdEmail, emailText, GamerTagText, LoggedIn,
             WannaUseFirebase)

  void LoginViaBrowser() { StartLogin(); }
  void StartLogin();
  // Completes a login from the redirect address (ignored unless it is the pending login's).
  void ContinueLogin(const std::string& url);
  void onDeepLinkActivated(const std::string& url) { ContinueLogin(url); }

  // The authorization page of a login with this challenge and state.
  std::string AuthorizationUrl(const std::string& redirect, const std::string& challenge, const std::string& state) const;
  // The redirect address logins use now: the loopback listener's on the desktop, else the
  // configured one.
  std::string ActiveRedirect();

  // Verifier (43 URL-safe characters from 32 secure random bytes) and its S256 challenge.
  static std::pair<std::string, std::string> GeneratePKCE();
  static std::string Sha256(std::string_view s);                 // binary digest
  static std::string Base64(std::string_view bytes);              // standard alphabet, padded
  static std::string URLEncode(std::string_view base64);          // "+"->"-", "/"->"_", no "="
  static std::string NewGuid();                                    // random, 36 characters
  // The value of `param` in `url` (not decoded), or none.
  static std::optional<std::string> getParam(std::string_view url, std::string_view param);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  std::string ConfiguredRedirect() const;
  void RunGetUserData(const std::string& code, const std::string& verifier, const std::string& redirect);

  static inline ZBDLoginController* _instance = nullptr;
  std::string _pendingUrl;  // a redirect that arrived before the backend session
  bool _subscribed = false;
};
