/*
 * Sends GET requests and turns the replies into plain result records whose `ok` is set only once
 * the needed field has been read. Both calls sort the outcome in the same order: no reply, a
 * status outside 2xx, then the content of the body. Their lambdas capture the callback but not
 * this object, so a reply can still be delivered after this object is gone, as long as the
 * HttpClient lives and is polled.
 */
#include "engine/net/WebServiceClient.h"

#include <nlohmann/json.hpp>

#include "engine/net/BackendTypes.h"

namespace eng {

using json = nlohmann::json;

std::string WebServiceClient::PercentEncode(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (char c : text) {
    // Plain char may be signed; without the cast a byte above 127 could be negative, which isalnum
    // does not accept and which would index outside `hex`. Encoding goes byte by byte, so a space
    // becomes %20 and a UTF-8 "é" becomes %C3%A9.
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += c;
    } else {
      out += '%';
      out += hex[u >> 4];
      out += hex[u & 15];
    }
  }
  return out;
}

void WebServiceClient::CheckWalletUser(const std::string& base, const std::string& address,
                                       std::function<void(const WalletUserCheck&)> done) {
  HttpRequest request;
  request.url = base + PercentEncode(address);
  request.timeoutSeconds = _timeout;
  _http.Send(std::move(request), [done = std::move(done)](const HttpResponse& r) {
    WalletUserCheck check;
    check.httpStatus = r.status;
    check.responseText = r.body;
    if (r.status == 0) {
      check.error = r.timedOut ? "timed out" : r.error;
    } else if (!r.Ok()) {
      check.error = "HTTP " + std::to_string(r.status);
    } else {
      // With exceptions turned off here, malformed text yields a discarded value, which is tested
      // below.
      const json j = json::parse(r.body, nullptr, false);
      try {
        if (j.is_discarded() || !j.is_object()) throw std::runtime_error("the reply is not a JSON object");
        // A missing message or status falls back to its default, but one of the wrong type throws,
        // as does a missing data.isUserExists. Fields read before the throw stay filled:
        // {"message":"hi"} leaves message "hi", ok false and the reason in error.
        check.message = j.value("message", std::string());
        check.status = j.value("status", 0);
        check.isUserExists = j.at("data").at("isUserExists").get<bool>();
        check.ok = true;
      } catch (const std::exception& e) {
        check.error = e.what();
      }
    }
    if (done) done(check);
  });
}

void WebServiceClient::GetWorldTime(const std::string& url, std::function<void(const WorldTime&)> done) {
  HttpRequest request;
  request.url = url;
  request.timeoutSeconds = _timeout;
  _http.Send(std::move(request), [done = std::move(done)](const HttpResponse& r) {
    WorldTime t;
    t.httpStatus = r.status;
    if (r.status == 0) {
      t.error = r.timedOut ? "timed out" : r.error;
    } else if (!r.Ok()) {
      t.error = "HTTP " + std::to_string(r.status);
    } else {
      const json j = json::parse(r.body, nullptr, false);
      const auto it = j.is_object() ? j.find("datetime") : j.end();
      if (j.is_object() && it != j.end() && it->is_string()) {
        t.datetime = it->get<std::string>();
        const auto ms = backend::ParseIsoTimeMs(t.datetime);
        if (ms) {
          t.unixMs = *ms;
          // A numeric offset takes the last six characters. "2024-05-01T12:00:00-05:30" has 25, so
          // tz is 19, the sign there is '-', and the result is -(5 * 60 + 30) = -330. A time
          // ending in Z keeps offset 0.
          const size_t tz = t.datetime.size() >= 6 ? t.datetime.size() - 6 : 0;
          if (t.datetime.back() != 'Z' && (t.datetime[tz] == '+' || t.datetime[tz] == '-'))
            t.offsetMinutes = (t.datetime[tz] == '-' ? -1 : 1) *
                              (std::stoi(t.datetime.substr(tz + 1, 2)) * 60 + std::stoi(t.datetime.substr(tz + 4, 2)));
          t.ok = true;
        } else {
          t.error = "datetime is not an ISO-8601 date-time";
        }
      } else {
        t.error = "the reply has no datetime";
      }
    }
    if (done) done(t);
  });
}

}  // namespace eng
