// The reply envelope of the title's cloud functions: {"type", "success", "data"}, read from the
// text form of a function's result. Keys other than these three are ignored and a missing key
// keeps its default, as the engine's record reader does; a text that is not a JSON object, or
// one of the three keys with the wrong type, cannot be read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace eng::backend {
struct ExecuteCloudScriptResult;
}

struct ResponseData {
  std::string type;     // the operation, echoed by the backend
  bool success = false;
  std::string data;     // a number in text form for the counters, or a message for the player

  // None, with the reason in `error`, when `text` cannot be read as the envelope.
  static std::optional<ResponseData> Parse(std::string_view text, std::string& error);
  // The envelope of a cloud function's result; a result without a value cannot be read.
  static std::optional<ResponseData> FromResult(const eng::backend::ExecuteCloudScriptResult& result, std::string& error);

  // `data` as a whole decimal int32 (an optional '-' and digits, nothing else, in range).
  std::optional<int32_t> DataAsInt32() const;
};
