/*
 * Collects typed values in insertion order, replacing a value in place when its key returns, and
 * builds the JSON only when asked.
 */
#include "online/CloudScriptParameters.h"

#include <nlohmann/json.hpp>

CloudScriptParameters& CloudScriptParameters::Put(std::string key, Value value) {
  for (auto& [k, v] : _values)
    if (k == key) {
      v = std::move(value);
      return *this;
    }
  _values.emplace_back(std::move(key), std::move(value));
  return *this;
}

std::string CloudScriptParameters::ToJson() const {
  if (_values.empty()) return {};
  nlohmann::json j = nlohmann::json::object();
  // Visiting writes the type held, so numbers and booleans stay unquoted.
  for (const auto& [key, value] : _values) std::visit([&j, &name = key](const auto& v) { j[name] = v; }, value);
  return j.dump();
}
