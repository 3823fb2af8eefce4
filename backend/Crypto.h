// Secrets and digests for the backend: random tokens, SHA-256, URL-safe Base64, hex.
// Everything here goes through OpenSSL's libcrypto.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kfb::crypto {

// Cryptographically secure random bytes as a binary string; throws when the source fails.
std::string RandomBytes(size_t count);
std::string Hex(std::string_view bytes, bool upper = false);
// Binary SHA-256 digest of the bytes.
std::string Sha256(std::string_view data);
// Binary HMAC-SHA256 of the data under the key.
std::string HmacSha256(std::string_view key, std::string_view data);
// RFC 4648 section 5 alphabet, no padding.
std::string Base64Url(std::string_view bytes);
// The bytes of unpadded URL-safe Base64; none when the text is not exactly that.
std::optional<std::string> FromBase64Url(std::string_view text);
// A random token of `bytes` bytes of entropy in URL-safe Base64.
std::string RandomToken(size_t bytes = 32);
// Constant-time comparison of two strings of any length.
bool SafeEquals(std::string_view a, std::string_view b);

}  // namespace kfb::crypto
