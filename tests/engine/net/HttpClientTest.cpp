/*
 * Checks the HTTP client's contract: requests run on worker threads, while completions wait in a
 * queue until the owner calls Poll. Most tests talk to a scripted loopback server whose routes
 * echo a request or hold back the reply; the last starts the real backend with a certificate to
 * check TLS. Failures arrive through the same completion as replies, with status 0 and an error
 * text, so tests wait for a completion and then read the response.
 */
#include "engine/net/HttpClient.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "NetTestSupport.h"
#include "backend/Server.h"
#include "engine/core/Log.h"

namespace eng::test {
namespace {

HttpRequest Get(const std::string& url, double timeout = 10) {
  HttpRequest r;
  r.url = url;
  r.timeoutSeconds = timeout;
  return r;
}

HttpClientOptions Options(int workers, const std::string& ca = "") {
  HttpClientOptions o;
  o.workers = workers;
  o.caCertPath = ca;
  return o;
}

class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Puts a request header into the body, so a test can see that its headers were sent.
    scripted.server.Get("/hello", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content("hi " + req.get_header_value("X-Test"), "text/plain");
    });
    scripted.server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      // 201 rather than 200, so the test can tell that the status really comes from this handler.
      res.status = 201;
      res.set_content(req.body, req.get_header_value("Content-Type").c_str());
    });
    scripted.server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      // Blocks a server thread until Release, so the client's timeout is what ends the request.
      scripted.Hold();
      res.set_content("late", "text/plain");
    });
    scripted.Start();
  }
  ScriptedServer scripted;
};

TEST_F(HttpClientTest, CompletionsRunOnlyInsidePollOnThePollingThread) {
  HttpClient http;
  int calls = 0;
  std::thread::id ranOn;
  HttpResponse got;
  HttpRequest hello = Get(scripted.Url("/hello"));
  hello.headers = {{"X-Test", "there"}};
  http.Send(hello, [&](const HttpResponse& r) {
    ++calls;
    ranOn = std::this_thread::get_id();
    got = r;
  });
  EXPECT_EQ(http.Pending(), 1);
  // Waits for the reply to be queued but does not run it; the request stays pending until Poll has
  // delivered it.
  ASSERT_TRUE(http.WaitForCompletion(10));
  EXPECT_EQ(calls, 0);  // the reply is in, but nothing runs until the owner polls
  EXPECT_EQ(http.Poll(), 1);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  EXPECT_EQ(got.status, 200);
  EXPECT_EQ(got.body, "hi there");
  // The name is looked up without regard to case.
  EXPECT_EQ(got.Header("content-type"), "text/plain");
  EXPECT_EQ(http.Pending(), 0);
  EXPECT_EQ(http.Poll(), 0);
}

TEST_F(HttpClientTest, PostSendsBodyAndContentType) {
  HttpClient http;
  HttpResponse got;
  HttpRequest echo = Get(scripted.Url("/echo"));
  echo.method = "POST";
  echo.body = R"({"a":1})";
  http.Send(echo, [&](const HttpResponse& r) { got = r; });
  // The status doubles as the done flag: it stays 0 until a reply is delivered, so a failed
  // request shows up as the pump running out of time.
  ASSERT_TRUE(PumpUntil(http, [&] { return got.status != 0; }));
  EXPECT_EQ(got.status, 201);
  EXPECT_EQ(got.body, R"({"a":1})");
  // The test sets no content type, so this is the client's own default for a body.
  EXPECT_EQ(got.Header("Content-Type"), "application/json");
}

TEST_F(HttpClientTest, ASilentServerTimesOutWhileOthersStillAnswer) {
  // Two workers are needed: the slow request occupies one while the other fetches /hello.
  HttpClient http(Options(2));
  HttpResponse slow, fast;
  // Separate flags are needed because the timed-out response keeps status 0 and could not be told
  // from one that has not arrived.
  bool slowDone = false, fastDone = false;
  http.Send(Get(scripted.Url("/slow"), 0.2), [&](const HttpResponse& r) {
    slow = r;
    slowDone = true;
  });
  http.Send(Get(scripted.Url("/hello")), [&](const HttpResponse& r) {
    fast = r;
    fastDone = true;
  });
  ASSERT_TRUE(PumpUntil(http, [&] { return slowDone && fastDone; }));
  EXPECT_EQ(fast.status, 200);
  EXPECT_EQ(slow.status, 0);
  EXPECT_TRUE(slow.timedOut);
  EXPECT_FALSE(slow.error.empty());
  scripted.Release();
}

TEST_F(HttpClientTest, RefusedConnectionsAndBadAddressesFailWithoutTimingOut) {
  HttpClient http;
  std::vector<HttpResponse> replies;
  // Nothing is expected to listen on port 1, so the connection is refused at once, well before the
  // 2 second limit.
  http.Send(Get("http://127.0.0.1:1/x", 2),
            [&](const HttpResponse& r) { replies.push_back(r); });
  http.Send(Get("not a url"), [&](const HttpResponse& r) { replies.push_back(r); });
  ASSERT_TRUE(PumpUntil(http, [&] { return replies.size() == 2; }));
  for (const auto& r : replies) {
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(r.timedOut);
    EXPECT_FALSE(r.error.empty());
  }
}

TEST_F(HttpClientTest, AThrowingCompletionIsLoggedAndTheRestStillRun) {
  HttpClient http;
  LogCapture log;
  int ran = 0;
  http.Defer([] { throw std::runtime_error("handler bug"); });
  http.Defer([&] { ++ran; });
  // The count includes the completion that threw.
  EXPECT_EQ(http.Poll(), 2);
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(log.Contains("handler bug"));
  EXPECT_EQ(log.CountAt(LogLevel::Error), 1);
}

TEST_F(HttpClientTest, DestroyingTheClientDropsPendingCompletions) {
  // Declared outside the block, as both completions refer to it and it is read after the client is
  // gone.
  bool ran = false;
  {
    HttpClient http;
    http.Send(Get(scripted.Url("/slow"), 5), [&](const HttpResponse&) { ran = true; });
    http.Defer([&] { ran = true; });
  }  // neither polled: stops the worker mid-request and drops both
  EXPECT_FALSE(ran);
  scripted.Release();
}

// TLS against the backend with a throw-away self-signed certificate.
TEST(HttpClientTlsTest, VerifiesTheServerCertificate) {
  const auto dir = std::filesystem::temp_directory_path() / ("kf-tls-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string cert = (dir / "cert.pem").string(), key = (dir / "key.pem").string();
  // The certificate names the address as a subject alternative name, which is what a client checks
  // when it connects by IP. The key is left unencrypted so the server can load it without a
  // passphrase.
  const std::string cmd = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -addext "
                          "subjectAltName=IP:127.0.0.1 -keyout " + key + " -out " + cert + " >/dev/null 2>&1";
  if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "openssl command not available";
  kfb::ServerOptions options;
  options.dbPath = (dir / "b.db").string();
  options.certPath = cert;
  options.keyPath = key;
  kfb::Server server(options);
  ASSERT_GT(server.Start(), 0);
  ASSERT_EQ(server.BaseUrl().rfind("https://", 0), 0u);

  HttpResponse good, refused;
  {
  // A self-signed certificate is its own issuer, so naming it as the CA file is enough for this
  // client to accept it. The other client keeps its default authorities, which do not include it.
  HttpClient trusting(Options(2, cert));
  HttpClient strict;
  trusting.Send(Get(server.BaseUrl() + "/health"), [&](const HttpResponse& r) { good = r; });
  strict.Send(Get(server.BaseUrl() + "/health"), [&](const HttpResponse& r) { refused = r; });
  // Each client is pumped separately, since Poll runs only its own completions. The condition also
  // accepts an error, so a failed handshake ends the wait and can be reported.
  ASSERT_TRUE(PumpUntil(trusting, [&] { return good.status != 0 || !good.error.empty(); }));
  ASSERT_TRUE(PumpUntil(strict, [&] { return refused.status != 0 || !refused.error.empty(); }));
  EXPECT_EQ(good.status, 200) << good.error;
  EXPECT_EQ(good.body, "ok");
  }  // clients close their connections before the server stops
  EXPECT_EQ(refused.status, 0);  // an unknown certificate is not accepted
  server.Stop();
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace eng::test
