/*
 * Records HTTP answers with the frame they arrived in and gives them back by frame. Delivered
 * appends a redacted copy; Due walks the same list with _next, one answer a call, in recorded
 * order.
 */
#include "engine/replay/HttpReplyLog.h"

#include "engine/core/Time.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>

namespace eng::replay {
namespace {

constexpr const char* kRedacted = "redacted";

// Looks for the word anywhere in the lowercased name, so "Set-Cookie" and "sessionToken" both
// match.
bool SecretName(std::string name) {
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const char* word : {"ticket", "token", "password", "secret", "verifier", "cookie", "authorization"})
    if (name.find(word) != std::string::npos) return true;
  return false;
}

// True when it replaced something.
bool Redact(nlohmann::json& value) {
  bool changed = false;
  if (value.is_array())
    for (nlohmann::json& item : value) changed |= Redact(item);
  if (!value.is_object()) return changed;
  for (auto& [key, item] : value.items()) {
    if (SecretName(key) && item.is_string()) {
      item = kRedacted;
      changed = true;
    } else {
      // With |= the call is made even when `changed` is already true, so a first hit does not end
      // the search.
      changed |= Redact(item);
    }
  }
  return changed;
}

}  // namespace

std::string RedactSecrets(const std::string& text) {
  // The false turns exceptions off: bad JSON comes back as a discarded value.
  nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  // An answer without secrets is kept as it came, byte for byte.
  if (json.is_discarded() || !Redact(json)) return text;
  return json.dump();
}

void HttpReplyLog::Delivered(int64_t sent, const HttpResponse& response) {
  RecordedAnswer a;
  a.frame = Time::FrameCount();
  a.sent = sent;
  a.status = response.status;
  a.timedOut = response.timedOut;
  a.body = RedactSecrets(response.body);
  a.error = response.error;
  for (const auto& [name, value] : response.headers) a.headers.emplace_back(name, SecretName(name) ? kRedacted : value);
  _answers.push_back(std::move(a));
}

bool HttpReplyLog::Due(int64_t& sent, HttpResponse& response) {
  // An answer whose frame has passed is still due, and one not yet due holds back those behind it.
  if (_next >= _answers.size() || _answers[_next].frame > Time::FrameCount()) return false;
  const RecordedAnswer& a = _answers[_next++];
  sent = a.sent;
  // Filled by position, so the order must match HttpResponse's fields. It copies, which leaves
  // Answers() whole.
  response = HttpResponse{a.status, a.body, a.headers, a.error, a.timedOut};
  return true;
}

}  // namespace eng::replay
