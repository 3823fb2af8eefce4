// GET-JSON calls to the small outside services: a wallet service's user-exists check and a
// world-time service. Replies arrive like every HttpClient completion, inside Poll().
#pragma once

#include <functional>
#include <string>

#include "engine/net/HttpClient.h"

namespace eng {

struct WalletUserCheck {
  bool ok = false;            // HTTP 2xx with a readable body
  int httpStatus = 0;         // 0 = no reply
  std::string responseText;   // raw body, "" when there was no reply
  std::string error;          // why ok is false
  // The reply as sent: {"message", "data": {"isUserExists"}, "status"}.
  std::string message;
  bool isUserExists = false;
  int status = 0;
};

struct WorldTime {
  bool ok = false;
  int httpStatus = 0;
  std::string error;
  std::string datetime;       // ISO-8601 with offset, as the service sent it
  int64_t unixMs = 0;         // the same instant
  int offsetMinutes = 0;      // the offset in datetime
};

class WebServiceClient {
 public:
  explicit WebServiceClient(HttpClient& http, double timeoutSeconds = 10) : _http(http), _timeout(timeoutSeconds) {}

  // GET <baseEndingInAddressEquals><address, percent-encoded>.
  void CheckWalletUser(const std::string& baseEndingInAddressEquals, const std::string& address,
                       std::function<void(const WalletUserCheck&)> done);
  // GET <url> and read "datetime".
  void GetWorldTime(const std::string& url, std::function<void(const WorldTime&)> done);

  static std::string PercentEncode(const std::string& text);

 private:
  HttpClient& _http;
  double _timeout;
};

}  // namespace eng
