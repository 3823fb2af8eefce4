// The parameter object of a cloud function, built key by key and sent as JSON text, so that
// callers need no JSON library: CloudScriptParameters().Set("amount", 50).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

class CloudScriptParameters {
 public:
  CloudScriptParameters& Set(std::string key, int32_t value) { return Put(std::move(key), static_cast<int64_t>(value)); }
  CloudScriptParameters& Set(std::string key, int64_t value) { return Put(std::move(key), value); }
  CloudScriptParameters& Set(std::string key, float value) { return Put(std::move(key), static_cast<double>(value)); }
  CloudScriptParameters& Set(std::string key, double value) { return Put(std::move(key), value); }
  CloudScriptParameters& Set(std::string key, bool value) { return Put(std::move(key), value); }
  CloudScriptParameters& Set(std::string key, std::string value) { return Put(std::move(key), std::move(value)); }
  CloudScriptParameters& Set(std::string key, const char* value) { return Put(std::move(key), std::string(value)); }

  bool Empty() const { return _values.empty(); }
  // The object as JSON text; "" when there are no keys (the call then sends no parameter).
  // Setting a key twice keeps the last value.
  std::string ToJson() const;

 private:
  using Value = std::variant<int64_t, double, bool, std::string>;
  CloudScriptParameters& Put(std::string key, Value value);
  std::vector<std::pair<std::string, Value>> _values;
};
