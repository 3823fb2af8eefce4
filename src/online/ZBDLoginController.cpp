/*
 * Carries a browser login with PKCE through two separate moments. StartLogin stores a fresh
 * verifier, state and redirect address, then opens the authorization page. ContinueLogin takes the
 * address that comes back, from the deep-link event or from the launch, checks it against the
 * stored values and passes code and verifier on to RunGetUserData. If the backend session does not
 * exist yet, the address waits in _pendingUrl and Update tries it again. The stored values are the
 * only link between the two halves, so they must be saved before the browser opens.
 */
#include "online/ZBDLoginController.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/net/WebServiceClient.h"
#include "engine/platform/Browser.h"
#include "engine/platform/DeepLinks.h"
#include "engine/replay/Base64.h"
#include "engine/storage/KeyValueStore.h"
#include "online/CloudScriptParameters.h"
#include "online/OnlineServices.h"
#include "online/PlayfabGameController.h"

#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <stdexcept>

namespace {
constexpr const char* kVerifierKey = ZBDLoginController::kPendingKeys[0];
constexpr const char* kStateKey = ZBDLoginController::kPendingKeys[1];
constexpr const char* kRedirectKey = ZBDLoginController::kPendingKeys[2];
constexpr const char* kLoopbackPath = "zbd-callback";

// The system's secure random source (the kernel's on the desktop, the browser's crypto in a page);
// one call gives at most 256 bytes, more than a verifier or a GUID needs.
std::string RandomBytes(size_t count) {
  std::string bytes(count, '\0');
  // Throwing keeps a caller from going on with the zero-filled buffer as if it were random.
  if (count > 256 || getentropy(bytes.data(), count) != 0) throw std::runtime_error("no secure random source");
  return bytes;
}

// n must lie between 1 and 31, because a shift by 32 is undefined; the calls here use constants
// from 2 to 25.
uint32_t RotateRight(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

// One 64-byte block of SHA-256 (FIPS 180-4) folded into `h`.
void Sha256Block(std::array<uint32_t, 8>& h, const unsigned char* block) {
  static constexpr uint32_t k[64] = {
      0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5, 0xd807aa98, 0x12835b01,
      0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174, 0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc,
      0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da, 0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147,
      0x06ca6351, 0x14292967, 0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
      0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070, 0x19a4c116, 0x1e376c08,
      0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3, 0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208,
      0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
  uint32_t w[64];
  // The words are read big-endian whatever the machine's own order: bytes 61 62 63 80 become
  // 0x61626380.
  for (int i = 0; i < 16; ++i)
    w[i] = uint32_t(block[4 * i]) << 24 | uint32_t(block[4 * i + 1]) << 16 | uint32_t(block[4 * i + 2]) << 8 | block[4 * i + 3];
  // Stretches the 16 message words to 64, each built from four earlier ones. The sums rely on
  // unsigned arithmetic wrapping modulo 2^32.
  for (int i = 16; i < 64; ++i) {
    const uint32_t s0 = RotateRight(w[i - 15], 7) ^ RotateRight(w[i - 15], 18) ^ (w[i - 15] >> 3);
    const uint32_t s1 = RotateRight(w[i - 2], 17) ^ RotateRight(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  // The binding works on a copy, so `h` keeps the value from before this block until the final
  // additions need it.
  auto [a, b, c, d, e, f, g, hh] = h;
  for (int i = 0; i < 64; ++i) {
    const uint32_t t1 = hh + (RotateRight(e, 6) ^ RotateRight(e, 11) ^ RotateRight(e, 25)) + ((e & f) ^ (~e & g)) + k[i] + w[i];
    const uint32_t t2 = (RotateRight(a, 2) ^ RotateRight(a, 13) ^ RotateRight(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
    // The variables shift from the last to the first so that each takes its neighbour's old value;
    // t1 and t2 are computed beforehand for the same reason.
    hh = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  const uint32_t add[8] = {a, b, c, d, e, f, g, hh};
  for (int i = 0; i < 8; ++i) h[i] += add[i];
}

// Ends the pending login. With the state gone, ContinueLogin finds nothing to compare and ignores
// further redirects until StartLogin stores new values; the save makes that hold after a restart
// too.
void ClearPending() {
  auto& store = eng::KeyValueStore::Instance();
  store.DeleteKey(kVerifierKey);
  store.DeleteKey(kStateKey);
  store.DeleteKey(kRedirectKey);
  store.Save();
}
}  // namespace

// --- lifecycle ------------------------------------------------------------------------------

void ZBDLoginController::Awake() {
  // A duplicate leaves before it subscribes, so _subscribed stays false and its OnDestroy touches
  // neither the event nor the first instance.
  if (_instance && _instance != this) {
    eng::Destroy(Owner());
    return;
  }
  _instance = this;
  if (!GetTransform().Parent()) eng::DontDestroyOnLoad(Owner());
  eng::DeepLinks::Instance().OnDeepLinkActivated.Subscribe(this, &ZBDLoginController::onDeepLinkActivated);
  _subscribed = true;
}

void ZBDLoginController::Start() {
  // A duplicate must not process the launch address a second time.
  if (_instance != this) return;
  // A cold start by the redirect completes the login without a button press.
  const std::string& launch = eng::DeepLinks::Instance().LaunchUrl();
  if (!launch.empty()) ContinueLogin(launch);
}

void ZBDLoginController::OnDestroy() {
  if (_subscribed) eng::DeepLinks::Instance().OnDeepLinkActivated.UnsubscribeAll(this);
  if (_instance == this) _instance = nullptr;
}

void ZBDLoginController::Update() {
  if (_pendingUrl.empty()) return;
  OnlineServices* services = OnlineServices::Instance();
  if (!services || !services->Client().IsClientLoggedIn()) return;
  // The address is taken out before the call, since ContinueLogin may park it in _pendingUrl again
  // and clearing afterwards would lose it. The explicit clear is needed because a moved-from
  // string has no guaranteed content.
  const std::string url = std::move(_pendingUrl);
  _pendingUrl.clear();
  ContinueLogin(url);
}

// --- addresses ------------------------------------------------------------------------------

std::string ZBDLoginController::ConfiguredRedirect() const {
  if (!redirectUrl.empty()) return redirectUrl;
  OnlineServices* services = OnlineServices::Instance();
  return services ? services->PaymentRedirectUrl() : std::string();
}

std::string ZBDLoginController::ActiveRedirect() {
  // Asking for the address also starts the listener. An empty answer means there is no loopback
  // address, and the configured redirect is used instead.
  if (useLoopbackRedirect) {
    const std::string loopback = eng::DeepLinks::Instance().StartLoopbackListener(kLoopbackPath);
    if (!loopback.empty()) return loopback;
  }
  return ConfiguredRedirect();
}

std::string ZBDLoginController::AuthorizationUrl(const std::string& redirect, const std::string& challenge,
                                                 const std::string& state) const {
  // A field set on the component wins; an empty one is filled from the online services if they are
  // running.
  std::string base = baseUrl;
  std::string client = clientId;
  if (OnlineServices* services = OnlineServices::Instance()) {
    if (base.empty()) base = services->PaymentBaseUrl();
    if (client.empty()) client = services->PaymentClientId();
  }
  // The base is joined without a separator, so it has to end in a slash. Challenge and state go in
  // unencoded because GeneratePKCE and NewGuid produce only letters, digits, hyphens and
  // underscores.
  return base + "v0/oauth2/authorize?redirect_uri=" + eng::WebServiceClient::PercentEncode(redirect) + "&scope=user&client_id=" +
         eng::WebServiceClient::PercentEncode(client) + "&response_type=code&code_challenge=" + challenge +
         "&code_challenge_method=S256&state=" + state;
}

// --- PKCE -----------------------------------------------------------------------------------

std::string ZBDLoginController::Sha256(std::string_view s) {
  std::array<uint32_t, 8> h = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  // The message, a 1 bit, zeros up to 8 bytes short of a whole block, and the length in bits.
  std::string padded(s);
  // For "abc" the 3 bytes and the 0x80 make 4, zeros fill up to 56 and the length brings it to 64,
  // one block. A 56-byte message is already 57 long after the 0x80, so it is filled to 120 and
  // ends as two blocks of 64.
  padded += '\x80';
  while (padded.size() % 64 != 56) padded += '\0';
  const uint64_t bits = static_cast<uint64_t>(s.size()) * 8;
  // The length goes in with its highest byte first; for "abc" it is 24 bits, so seven zero bytes
  // and then 0x18.
  for (int i = 7; i >= 0; --i) padded += static_cast<char>(bits >> (8 * i));
  for (size_t at = 0; at < padded.size(); at += 64) Sha256Block(h, reinterpret_cast<const unsigned char*>(padded.data() + at));
  std::string digest;
  // Eight words, highest byte first, give the 32 digest bytes.
  for (const uint32_t word : h)
    for (int i = 3; i >= 0; --i) digest += static_cast<char>(word >> (8 * i));
  return digest;
}

std::string ZBDLoginController::Base64(std::string_view bytes) { return eng::replay::Base64Encode(bytes); }

std::string ZBDLoginController::URLEncode(std::string_view base64) {
  std::string out;
  out.reserve(base64.size());
  for (const char c : base64) {
    // Padding carries no data, so dropping it loses nothing: 32 bytes encode to 44 characters, the
    // last of them "=", which leaves 43.
    if (c == '=') continue;
    out += c == '+' ? '-' : c == '/' ? '_' : c;
  }
  return out;
}

std::pair<std::string, std::string> ZBDLoginController::GeneratePKCE() {
  const std::string verifier = URLEncode(Base64(RandomBytes(32)));
  // The hash covers the verifier's text, not the 32 raw bytes behind it, because the other side
  // can only hash the text it is sent.
  return {verifier, URLEncode(Base64(Sha256(verifier)))};
}

std::string ZBDLoginController::NewGuid() {
  std::string b = RandomBytes(16);
  // The upper half of the byte is replaced and the lower half stays random, for example 0x3a
  // becomes 0x4a.
  b[6] = static_cast<char>((b[6] & 0x0f) | 0x40);  // version 4
  // The top two bits become 10, for example 0xff becomes 0xbf.
  b[8] = static_cast<char>((b[8] & 0x3f) | 0x80);  // RFC 4122 variant
  // 32 hex digits, 4 hyphens and the terminating null.
  char text[37];
  // Going through uint8_t stops a negative char from being sign-extended and printed as ffffffxx.
  const auto u = [&b](int i) { return static_cast<unsigned>(static_cast<uint8_t>(b[i])); };
  std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", u(0), u(1), u(2), u(3),
                u(4), u(5), u(6), u(7), u(8), u(9), u(10), u(11), u(12), u(13), u(14), u(15));
  return text;
}

std::optional<std::string> ZBDLoginController::getParam(std::string_view url, std::string_view param) {
  // A match must start a parameter, so "code" does not match inside "code_challenge=" or "xcode=".
  const std::string key = std::string(param) + "=";
  // A hit in the middle of another name is passed over and the search goes on: in
  // "?xcode=1&code=7" the first "code=" follows an x, the second follows "&" and yields "7". A
  // parameter present without a value yields an empty string, not none.
  for (size_t at = url.find(key); at != std::string_view::npos; at = url.find(key, at + 1)) {
    if (at > 0 && url[at - 1] != '?' && url[at - 1] != '&') continue;
    const size_t from = at + key.size();
    const size_t to = url.find('&', from);
    return std::string(url.substr(from, to == std::string_view::npos ? std::string_view::npos : to - from));
  }
  return std::nullopt;
}

// --- the login ------------------------------------------------------------------------------

void ZBDLoginController::StartLogin() {
  const auto [verifier, challenge] = GeneratePKCE();
  const std::string state = NewGuid();
  const std::string redirect = ActiveRedirect();
  // The values must be on disk before the browser opens, as the answer may reach a new run of the
  // program. Starting again replaces them, so only the latest login can be completed.
  auto& store = eng::KeyValueStore::Instance();
  store.SetString(kVerifierKey, verifier);
  store.SetString(kStateKey, state);
  store.SetString(kRedirectKey, redirect);
  store.Save();
  eng::Log::Info("Payment-service login started");
  if (!eng::Browser::Open(AuthorizationUrl(redirect, challenge, state)))
    if (auto* c = PlayfabGameController::Instance()) c->ShowNotice("Could not open the browser for the ZEBEDEE login.");
}

void ZBDLoginController::ContinueLogin(const std::string& url) {
  auto& store = eng::KeyValueStore::Instance();
  // The stored address comes first because it is the one this login was started with; the
  // configured one may differ, for instance when the loopback listener was used.
  const std::string redirect = store.GetString(kRedirectKey, ConfiguredRedirect());
  if (redirect.empty() || url.find(redirect) == std::string::npos) {
    // Not ours: a cold start by the configured deep link also counts.
    const std::string configured = ConfiguredRedirect();
    if (configured.empty() || url.find(configured) == std::string::npos) return;
  }
  const auto code = getParam(url, "code");
  const auto state = getParam(url, "state");
  const std::string expected = store.GetString(kStateKey, "");
  // Nothing is cleared here, so a stray or outdated redirect cannot cancel the login still in
  // flight.
  if (!state || expected.empty() || *state != expected) {
    eng::Log::Warning("A payment-service redirect without the pending login's state was ignored");
    return;
  }
  // The state matched, so this is the real answer to the pending login, and an answer without a
  // code ends it.
  if (!code || code->empty()) {
    eng::Log::Warning("The payment-service redirect carries no code (login refused in the browser?)");
    ClearPending();
    return;
  }
  OnlineServices* services = OnlineServices::Instance();
  // This comes before ClearPending: the later attempt from Update runs all the checks again and
  // still needs the stored state and verifier.
  if (!services || !services->Client().IsClientLoggedIn()) {
    _pendingUrl = url;  // completed once the backend session exists
    return;
  }
  // The verifier is read before ClearPending deletes it, and the values are cleared before the
  // request so that the same redirect cannot start a second exchange.
  const std::string verifier = store.GetString(kVerifierKey, "");
  ClearPending();
  RunGetUserData(*code, verifier, redirect);
}

void ZBDLoginController::RunGetUserData(const std::string& code, const std::string& verifier, const std::string& redirect) {
  PlayfabGameController* controller = PlayfabGameController::Instance();
  if (!controller) {
    eng::Log::Error("No backend controller: the payment-service login cannot complete");
    return;
  }
  std::string client = clientId;
  if (client.empty())
    if (OnlineServices* services = OnlineServices::Instance()) client = services->PaymentClientId();
  CloudScriptParameters params;
  // redirect_uri repeats the address used for the authorization page, since OAuth ties the code to
  // it; code_verifier is the text whose hash was sent as the challenge.
  params.Set("client_id", client)
      .Set("code_verifier", verifier)
      .Set("grant_type", "authorization_code")
      .Set("redirect_uri", redirect)
      .Set("code", code);
  // The answer arrives later, when this component may already be destroyed, so the callback holds
  // a reference it can test instead of a bare pointer.
  eng::Ref<ZBDLoginController> self(this);
  controller->RunCloudScript(
      "getUserData", params, true,
      [self](const eng::backend::ExecuteCloudScriptResult& result) {
        if (!self) return;
        std::string why;
        const auto reply = ResponseData::FromResult(result, why);
        if (!reply || !reply->success || !reply->DataIsObject()) {
          // Without a parsed reply, `why` keeps what FromResult put there; otherwise the backend's
          // message is used, or the raw data if the message is empty.
          if (reply) why = reply->message.empty() ? reply->data : reply->message;
          eng::Log::Warning("The payment-service login was refused: ", why);
          return;
        }
        // Reached only after a successful reply with an object in it, so a refusal leaves the
        // earlier account fields alone. A missing tag or e-mail becomes an empty text.
        self->LoggedIn = true;
        self->zbdTag = reply->DataText("gamertag").value_or("");
        self->zbdEmail = reply->DataText("email").value_or("");
        if (self->emailText) self->emailText->SetText(self->zbdEmail);
        if (self->GamerTagText) self->GamerTagText->SetText(self->zbdTag);
        eng::Log::Info("Payment-service account linked");
        // No database controller is part of this game: the linked account is not posted anywhere.
        if (self->WannaUseFirebase) eng::Log::Info("Account kept on the device only (no database service)");
      },
      [](const eng::backend::BackendError& error) {
        eng::Log::Error("Failed to execute cloud script. Error: ", error.GenerateErrorReport());
      });
}
