// The reply envelope of the title's cloud functions: {"type", "success", "data"}, read from the
// text form of a function's result. Keys other than these three and "message" are ignored and a
// missing key keeps its default, as the engine's record reader does; a text that is not a JSON
// object, or one of the keys with the wrong type, cannot be read. "data" is text for the
// counters and messages, a number for balances, or a flat object of numbers and texts for the
// functions that answer a record; the typed readers below say which it was.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace eng::backend {
struct ExecuteCloudScriptResult;
}

struct ResponseData {
  std::string type;     // the operation, echoed by the backend
  bool success = false;
  std::string data;     // "data" when it is text: a number in text form for the counters, or a message for the player
  std::string message;  // the backend's reason beside a refusal, when it gives one

  // None, with the reason in `error`, when `text` cannot be read as the envelope.
  static std::optional<ResponseData> Parse(std::string_view text, std::string& error);
  // The envelope of a cloud function's result; a result without a value cannot be read.
  static std::optional<ResponseData> FromResult(const eng::backend::ExecuteCloudScriptResult& result, std::string& error);

  // `data` as a whole decimal int32 (an optional '-' and digits, nothing else, in range).
  std::optional<int32_t> DataAsInt32() const;
  // "data" when it is a JSON number.
  std::optional<double> DataAsNumber() const { return _number; }
  // Whether "data" is an object; its fields are read with the two readers after it.
  bool DataIsObject() const { return _isObject; }
  // A field of the "data" object: none when there is no such field or it has another type.
  std::optional<double> DataNumber(std::string_view key) const;
  std::optional<std::string> DataText(std::string_view key) const;

 private:
  std::optional<double> _number;
  bool _isObject = false;
  std::map<std::string, double, std::less<>> _numbers;
  std::map<std::string, std::string, std::less<>> _texts;
};
