/*
 * Turns a JSON request body into typed values, throwing ApiError::InvalidParams when the body or a
 * field does not fit. ParseBody yields the object that the field readers search, and RequireString
 * and RequireInt rest on their optional counterparts, adding only the refusal of a missing value.
 * A null field counts as missing throughout. VisibleLength stands apart: it judges a string
 * already read and answers with none instead of throwing.
 */
#include "JsonFields.h"

namespace kfb::fields {
namespace {

bool Hides(uint32_t cp) {
  return cp < 0x20 || (cp >= 0x7f && cp <= 0x9f) || cp == 0xad || cp == 0x61c || cp == 0x180e ||
         (cp >= 0x200b && cp <= 0x200f) || (cp >= 0x202a && cp <= 0x202e) || (cp >= 0x2060 && cp <= 0x2069) ||
         cp == 0xfeff;
}

}  // namespace

std::optional<size_t> VisibleLength(const std::string& name) {
  size_t points = 0;
  for (size_t i = 0; i < name.size(); ++points) {
    const auto c = static_cast<unsigned char>(name[i]);
    // The lead byte's high bits give the sequence length: 0xE2 >> 4 is 14, so three bytes. A stray
    // continuation byte such as 0x80 gives 0 and is refused, as is a sequence cut off by the end.
    const size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (length == 0 || i + length > name.size()) return std::nullopt;
    // The mask keeps the lead byte's payload: for E2 80 8B it is 0x0f, leaving 2, and the two
    // following bytes extend that to 0x200b, which Hides refuses.
    uint32_t cp = length == 1 ? c : c & (0x7f >> length);
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(name[i + k]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      cp = (cp << 6) | (next & 0x3f);
    }
    if (Hides(cp)) return std::nullopt;
    i += length;
  }
  return points;
}

json ParseBody(const std::string& body) {
  // With exceptions turned off here, malformed text comes back as a discarded value, which becomes
  // the protocol's own error below.
  json j = json::parse(body, nullptr, false);
  if (j.is_discarded()) throw ApiError::InvalidParams("Body", "The request body is not valid JSON");
  if (!j.is_object()) throw ApiError::InvalidParams("Body", "The request body must be a JSON object");
  return j;
}

std::string RequireString(const json& j, const char* key) {
  auto value = OptionalString(j, key);
  if (!value) throw ApiError::InvalidParams(key, std::string("The ") + key + " field is required.");
  return *value;
}

std::optional<std::string> OptionalString(const json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) throw ApiError::InvalidParams(key, std::string("The ") + key + " field must be a string.");
  return it->get<std::string>();
}

bool OptionalBool(const json& j, const char* key, bool fallback) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return fallback;
  if (!it->is_boolean()) throw ApiError::InvalidParams(key, std::string("The ") + key + " field must be a boolean.");
  return it->get<bool>();
}

int64_t RequireInt(const json& j, const char* key, int64_t min, int64_t max) {
  auto value = OptionalInt(j, key, min, max);
  if (!value) throw ApiError::InvalidParams(key, std::string("The ") + key + " field is required.");
  return *value;
}

std::optional<int64_t> OptionalInt(const json& j, const char* key, int64_t min, int64_t max) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return std::nullopt;
  if (!it->is_number_integer())
    throw ApiError::InvalidParams(key, std::string("The ") + key + " field must be an integer.");
  int64_t v = 0;
  // Tested before conversion, because a value above INT64_MAX would wrap: 2^63 would turn negative
  // and might then pass the range check.
  if (it->is_number_unsigned()) {
    const uint64_t u = it->get<uint64_t>();
    if (u > static_cast<uint64_t>(INT64_MAX)) throw ApiError::InvalidParams(key, std::string("The ") + key + " field is out of range.");
    v = static_cast<int64_t>(u);
  } else {
    v = it->get<int64_t>();
  }
  if (v < min || v > max) throw ApiError::InvalidParams(key, std::string("The ") + key + " field is out of range.");
  return v;
}

}  // namespace kfb::fields
