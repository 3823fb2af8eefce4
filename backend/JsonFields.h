// Typed reads of request fields. A missing or mistyped required field throws InvalidParams
// with errorDetails keyed by the field, as the protocol does.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

#include "ApiError.h"

namespace kfb::fields {

using json = nlohmann::json;

// Parses a request body that must be a JSON object.
json ParseBody(const std::string& body);

std::string RequireString(const json& j, const char* key);
std::optional<std::string> OptionalString(const json& j, const char* key);
bool OptionalBool(const json& j, const char* key, bool fallback);
int64_t RequireInt(const json& j, const char* key, int64_t min, int64_t max);
std::optional<int64_t> OptionalInt(const json& j, const char* key, int64_t min, int64_t max);

// The number of characters of a name shown to other players, or none when it is not valid
// UTF-8 or holds a character that hides or disguises text: C0 and C1 controls, DEL,
// zero-width characters and bidirectional marks, embeddings, overrides and isolates.
std::optional<size_t> VisibleLength(const std::string& name);

}  // namespace kfb::fields
