/*
 * Reads typed values out of request JSON and throws ApiError::InvalidParams, naming the field,
 * when one does not fit. ParseBody comes first and guarantees the object that the other functions
 * search. The Optional functions treat a missing field and an explicit null alike, and the Require
 * functions build on them, so null also fails a required field.
 */
#include "JsonFields.h"

namespace kfb::fields {

json ParseBody(const std::string& body) {
  // With no callback and exceptions off, bad JSON comes back as a discarded value instead of a
  // thrown parse error.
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
  // A number written with a fraction or exponent is parsed as floating point, so 5.0 is refused
  // although its value is whole.
  if (!it->is_number_integer())
    throw ApiError::InvalidParams(key, std::string("The ") + key + " field must be an integer.");
  int64_t v = 0;
  if (it->is_number_unsigned()) {
    const uint64_t u = it->get<uint64_t>();
    // The parser stores non-negative integers as unsigned. Without this check the cast below would
    // turn 9223372036854775808 negative, and a max test would let it through.
    if (u > static_cast<uint64_t>(INT64_MAX)) throw ApiError::InvalidParams(key, std::string("The ") + key + " field is out of range.");
    v = static_cast<int64_t>(u);
  } else {
    v = it->get<int64_t>();
  }
  if (v < min || v > max) throw ApiError::InvalidParams(key, std::string("The ") + key + " field is out of range.");
  return v;
}

}  // namespace kfb::fields
