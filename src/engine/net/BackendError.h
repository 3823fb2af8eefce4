// The failure of one backend call: the server's error envelope, or a transport or parse
// failure described the same way.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace eng::backend {

struct BackendError {
  // Client-side failures, numbered as the backend's own SDKs number them.
  static constexpr int kConnectionError = 2;  // no reply: refused, reset, timed out
  static constexpr int kJsonParseError = 3;   // a reply that is not the expected JSON
  static constexpr int kInvalidSessionTicket = 1100;  // a bad or expired ticket

  std::string ApiEndpoint;  // "/Client/LoginWithCustomID"
  int HttpCode = 0;         // 0 = no HTTP reply
  std::string HttpStatus;
  std::string Error;        // e.g. "InvalidParams", "NameNotAvailable", "ConnectionError"
  int ErrorCode = 0;        // e.g. 1000
  std::string ErrorMessage;
  std::map<std::string, std::vector<std::string>> ErrorDetails;
  int RetryAfterSeconds = 0;

  // "<endpoint>: <message>" then one "<field>: <detail>" line per detail.
  std::string GenerateErrorReport() const;
};

}  // namespace eng::backend
