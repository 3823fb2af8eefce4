/*
 * Checks how server answers are recorded and later played back through HttpClient. The first test
 * covers blanking secrets in bodies; the others attach an HttpReplyLog with SetTap before the
 * client sends or defers anything, then step frames. An empty log records what the client
 * delivers, while one built from a list of answers supplies them in place of a server. Callbacks
 * append to _ran, which shows the order they ran in.
 */
#include "engine/replay/HttpReplyLog.h"

#include "engine/core/Engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace eng::replay {
namespace {

TEST(HttpReplyLogTest, SecretsAreBlankedAndEverythingElseKeptAsItCame) {
  struct Case {
    const char* what;
    std::string in;
    std::string out;
  };
  // A secret key that holds an object is searched further, not replaced whole, as the nested
  // EntityToken row shows. Spacing and the 1.50 could be lost by parsing and writing again, so
  // text with no secret has to come back untouched.
  const Case cases[] = {
      {"a login answer", R"({"data":{"PlayFabId":"AB12","SessionTicket":"s3cr3t"}})",
       R"({"data":{"PlayFabId":"AB12","SessionTicket":"redacted"}})"},
      {"a token inside a token", R"({"EntityToken":{"EntityToken":"t","TokenExpiration":"2027"}})",
       R"({"EntityToken":{"EntityToken":"redacted","TokenExpiration":"redacted"}})"},
      {"secrets in a list", R"([{"password":"p"},{"name":"n"}])", R"([{"password":"redacted"},{"name":"n"}])"},
      {"no secret: byte for byte", "{ \"code\": 200,  \"data\": {\"b\": 1.50, \"a\": 2} }",
       "{ \"code\": 200,  \"data\": {\"b\": 1.50, \"a\": 2} }"},
      {"not JSON", "<html>ticket=abc</html>", "<html>ticket=abc</html>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RedactSecrets(c.in), c.out);
  }
}

class HttpReplyLogClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Instance().Reset();
    Engine::Instance().SetClock(&_clock);
  }
  // The engine is a singleton that outlives the fixture, so it must let go of _clock before that
  // member is destroyed.
  void TearDown() override {
    Engine::Instance().Reset();
    Engine::Instance().SetClock(nullptr);
  }
  // Polls in the next frame, as the game's async phase does.
  void NextFrame() {
    Engine::Instance().RunFrame();
    _client.Poll();
  }

  SimulatedClock _clock;
  HttpClient _client;
  std::vector<std::string> _ran;
};

TEST_F(HttpReplyLogClientTest, RecordingKeepsEachAnswerWithItsFrameAndBlanksSecretHeaders) {
  HttpReplyLog log;
  _client.SetTap(&log);
  NextFrame();
  _client.Defer([this] { _ran.push_back("deferred"); });
  NextFrame();
  ASSERT_EQ(log.Answers().size(), 1u);
  // A deferred callback answers no request, so its request number is -1.
  EXPECT_EQ(log.Answers()[0].sent, -1);
  EXPECT_EQ(log.Answers()[0].frame, Time::FrameCount());
  EXPECT_EQ(_ran, std::vector<std::string>{"deferred"});

  HttpResponse withCookie;
  withCookie.status = 200;
  withCookie.headers = {{"Set-Cookie", "id=42"}, {"Content-Type", "application/json"}};
  log.Delivered(3, withCookie);
  EXPECT_EQ(log.Answers()[1].headers,
            (std::vector<std::pair<std::string, std::string>>{{"Set-Cookie", "redacted"}, {"Content-Type", "application/json"}}));
}

// Playing back, the client sends nothing (the address has no server) and answers each request
// with its recorded answer, in the recorded frame and order, deferred answers in their turn.
TEST_F(HttpReplyLogClientTest, PlaybackAnswersFromTheRecordingInItsFramesAndOrder) {
  // Each entry starts with its frame and the number of the request it answers, counted from 0 in
  // sending order. Request 1 (/b) is answered in frame 1, then the deferred callback (-1), and
  // request 0 (/a) in frame 2, so the first request sent is answered last.
  HttpReplyLog log({{1, 1, 200, false, "second", "", {}}, {1, -1, 0, false, "", "", {}}, {2, 0, 404, false, "first", "", {}}});
  _client.SetTap(&log);
  for (const char* path : {"/a", "/b"}) {
    HttpRequest request;
    request.url = std::string("http://127.0.0.1:9") + path;
    _client.Send(request, [this](const HttpResponse& r) { _ran.push_back(std::to_string(r.status) + " " + r.body); });
  }
  _client.Defer([this] { _ran.push_back("deferred"); });
  NextFrame();
  EXPECT_EQ(_ran, (std::vector<std::string>{"200 second", "deferred"}));
  NextFrame();
  EXPECT_EQ(_ran, (std::vector<std::string>{"200 second", "deferred", "404 first"}));
  EXPECT_EQ(_client.Pending(), 0);
}

// A run that goes another way makes fewer requests: the answer for one it never sent is logged
// and dropped, the others still arrive.
TEST_F(HttpReplyLogClientTest, AnAnswerForARequestNeverMadeIsDropped) {
  // Request 5 is never sent. Its answer stands first, so dropping it must not hold up the answer
  // to request 0 in the same frame.
  HttpReplyLog log({{1, 5, 200, false, "nobody asked", "", {}}, {1, 0, 200, false, "asked", "", {}}});
  _client.SetTap(&log);
  HttpRequest request;
  request.url = "http://127.0.0.1:9/a";
  _client.Send(request, [this](const HttpResponse& r) { _ran.push_back(r.body); });
  NextFrame();
  EXPECT_EQ(_ran, std::vector<std::string>{"asked"});
}

}  // namespace
}  // namespace eng::replay
