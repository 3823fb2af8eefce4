// The network's answers in a replay: recording, it keeps each answer the game received with its
// frame; playing back, it hands the client the recorded answers in their frames instead of the
// network's. Recorded answers carry no secret: values of fields and headers that hold tickets,
// tokens, passwords or cookies are replaced before they are kept (a replay is shared with bug
// reports and uploaded with scores), which a replay does not miss, since it sends nothing.
//
//   HttpReplyLog log;  online.Http().SetTap(&log);  ... run ...  file.answers = log.Answers();
//   HttpReplyLog playback(file.answers);  online.Http().SetTap(&playback);
#pragma once

#include "engine/net/HttpClient.h"
#include "engine/replay/ReplayFile.h"

#include <vector>

namespace eng::replay {

class HttpReplyLog final : public HttpTap {
 public:
  HttpReplyLog() = default;  // recording
  explicit HttpReplyLog(std::vector<RecordedAnswer> answers) : _answers(std::move(answers)), _playingBack(true) {}

  bool PlayingBack() const override { return _playingBack; }
  void Delivered(int64_t sent, const HttpResponse& response) override;
  bool Due(int64_t& sent, HttpResponse& response) override;

  const std::vector<RecordedAnswer>& Answers() const { return _answers; }

 private:
  std::vector<RecordedAnswer> _answers;
  size_t _next = 0;
  bool _playingBack = false;
};

// `text` with the values of secret-bearing JSON fields replaced (unchanged when it is not JSON).
std::string RedactSecrets(const std::string& text);

}  // namespace eng::replay
