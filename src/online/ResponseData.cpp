/*
 * Turns the JSON text of a cloud function's reply into a ResponseData, or into no value with the
 * reason in `error`. FromResult passes the result's text to Parse, which reads the plain keys
 * first and then sorts "data" by its JSON type into the text, the number or the two field maps.
 * The readers look only at what was stored, so asking for the wrong kind gives none.
 */
#include "online/ResponseData.h"

#include "engine/net/BackendTypes.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <type_traits>

namespace {

// A missing key succeeds and leaves `out` at its default; a key holding null is present, so it
// fails as a wrong type.
template <class T>
bool ReadKey(const nlohmann::json& j, const char* key, T& out, std::string& error) {
  const auto it = j.find(key);
  if (it == j.end()) return true;
  const bool ok = std::is_same_v<T, bool> ? it->is_boolean() : it->is_string();
  if (!ok) {
    error = std::string("\"") + key + "\" is " + it->type_name() + ", expected " + (std::is_same_v<T, bool> ? "a boolean" : "a string");
    return false;
  }
  out = it->get<T>();
  return true;
}

template <class Map>
std::optional<typename Map::mapped_type> Find(const Map& fields, std::string_view key) {
  const auto it = fields.find(key);
  if (it == fields.end()) return std::nullopt;
  return it->second;
}

}  // namespace

std::optional<ResponseData> ResponseData::Parse(std::string_view text, std::string& error) {
  // With exceptions turned off, bad text comes back as a discarded value.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    error = "not JSON";
    return std::nullopt;
  }
  if (!j.is_object()) {
    error = std::string("expected an object, got ") + j.type_name();
    return std::nullopt;
  }
  ResponseData r;
  if (!ReadKey(j, "type", r.type, error) || !ReadKey(j, "success", r.success, error) ||
      !ReadKey(j, "message", r.message, error))
    return std::nullopt;
  const auto data = j.find("data");
  // A missing "data" leaves the text empty, while null, a boolean or an array is refused below.
  if (data == j.end() || data->is_string()) {
    if (data != j.end()) r.data = data->get<std::string>();
  } else if (data->is_number()) {
    r._number = data->get<double>();
  } else if (data->is_object()) {
    r._isObject = true;
    // Fields of other types are no part of any reply the game reads.
    for (const auto& [key, value] : data->items()) {
      if (value.is_number()) r._numbers.emplace(key, value.get<double>());
      else if (value.is_string()) r._texts.emplace(key, value.get<std::string>());
    }
  } else {
    error = std::string("\"data\" is ") + data->type_name() + ", expected a string, a number or an object";
    return std::nullopt;
  }
  return r;
}

std::optional<ResponseData> ResponseData::FromResult(const eng::backend::ExecuteCloudScriptResult& result, std::string& error) {
  if (!result.FunctionResult) {
    error = "the function returned nothing";
    return std::nullopt;
  }
  return Parse(*result.FunctionResult, error);
}

// The whole text must be used up: "-5" gives -5, "12a" stops at the 'a' and gives none, and
// "3000000000" is out of range. A JSON number leaves `data` empty, so it gives none here too.
std::optional<int32_t> ResponseData::DataAsInt32() const {
  if (data.empty() || data.front() == '+') return std::nullopt;
  int32_t value = 0;
  const char* end = data.data() + data.size();
  const auto [ptr, ec] = std::from_chars(data.data(), end, value);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

std::optional<double> ResponseData::DataNumber(std::string_view key) const { return Find(_numbers, key); }

std::optional<std::string> ResponseData::DataText(std::string_view key) const { return Find(_texts, key); }
