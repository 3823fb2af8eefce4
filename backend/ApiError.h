// Errors of the backend's HTTP protocol. A handler throws ApiError; the dispatcher turns it
// into the error envelope (HTTP status, body code, error name, errorCode, errorDetails).
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace kfb {

struct ApiError : std::runtime_error {
  int http;
  std::string name;
  int code;
  std::map<std::string, std::vector<std::string>> details;
  int retryAfterSeconds = 0;

  ApiError(int http_, std::string name_, int code_, const std::string& message)
      : std::runtime_error(message), http(http_), name(std::move(name_)), code(code_) {}

  static ApiError InvalidParams(const std::string& field, const std::string& message) {
    ApiError e(400, "InvalidParams", 1000, "Invalid input parameters");
    e.details[field].push_back(message);
    return e;
  }
  static ApiError NotAuthenticated(const std::string& message) { return {401, "NotAuthenticated", 1074, message}; }
  static ApiError InvalidSessionTicket() { return {401, "InvalidSessionTicket", 1100, "Invalid session ticket"}; }
  static ApiError AccountNotFound() { return {400, "AccountNotFound", 1001, "User not found"}; }
  static ApiError NameNotAvailable() { return {400, "NameNotAvailable", 1058, "Name not available"}; }
  static ApiError RateLimited(int retryAfter) {
    ApiError e(429, "APIClientRequestRateLimitExceeded", 1199, "The client has exceeded the maximum API request rate");
    e.retryAfterSeconds = retryAfter;
    return e;
  }
  static ApiError ServiceUnavailable() { return {503, "ServiceUnavailable", 1123, "The service is busy, try again"}; }
};

// A problem inside a cloud function: reported in a 200 reply under data.Error.
struct ScriptError : std::runtime_error {
  std::string name;
  ScriptError(std::string name_, const std::string& message) : std::runtime_error(message), name(std::move(name_)) {}
};

}  // namespace kfb
