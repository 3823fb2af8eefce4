// Slow, idle and crowding clients over loopback: the server goes on answering others, cuts
// requests that miss their deadline, and holds each address and each request's head to caps.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "BackendFixture.h"

namespace kfb::test {
namespace {

// A bare TCP client that sends what it is told, as slowly as it likes.
class RawSocket {
 public:
  explicit RawSocket(int port) {
    _fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(_fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) Close();
  }
  ~RawSocket() { Close(); }
  RawSocket(const RawSocket&) = delete;
  RawSocket& operator=(const RawSocket&) = delete;

  bool Open() const { return _fd >= 0; }
  bool Send(const std::string& bytes) { return Open() && ::send(_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size()); }
  // True when the server has closed the connection within `ms`; what it sent first is kept.
  bool ClosedWithin(int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      if (!Open()) return true;
      pollfd p{_fd, POLLIN, 0};
      if (::poll(&p, 1, ms > 0 ? 50 : 0) > 0) {
        char buffer[4096];
        const ssize_t n = ::recv(_fd, buffer, sizeof buffer, 0);
        if (n <= 0) return true;
        received.append(buffer, static_cast<size_t>(n));
      }
      if (std::chrono::steady_clock::now() >= until) return false;
    }
  }
  std::string received;

 private:
  void Close() {
    if (_fd >= 0) ::close(_fd);
    _fd = -1;
  }
  int _fd = -1;
};

const std::string kHead = "POST /Client/LoginWithCustomID HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n";

class SlowClientTest : public BackendFixture {
 protected:
  // Starts `count` sockets that send a request's start and then one byte every `everyMs`
  // until Stop(): half trickle header lines, half a body under a Content-Length.
  void Trickle(int count, int everyMs) {
    for (int i = 0; i < count; ++i) {
      auto s = std::make_unique<RawSocket>(server->Port());
      ASSERT_TRUE(s->Open());
      ASSERT_TRUE(s->Send(i % 2 ? kHead : kHead + "Content-Length: 16000\r\n\r\n"));
      trickling.push_back(std::move(s));
    }
    pump = std::thread([this, everyMs] {
      for (int n = 0; !stop; ++n) {
        for (size_t i = 0; i < trickling.size(); ++i) trickling[i]->Send(i % 2 ? "X-Slow-" + std::to_string(n) + ": 1\r\n" : " ");
        std::this_thread::sleep_for(std::chrono::milliseconds(everyMs));
      }
    });
  }
  void TearDown() override {
    stop = true;
    if (pump.joinable()) pump.join();
    trickling.clear();
    BackendFixture::TearDown();
  }
  // A plain request on a new connection, answered within a generous bound or not at all.
  int Probe(const std::string& customId) {
    httplib::Client client("127.0.0.1", server->Port());
    client.set_connection_timeout(5);
    client.set_read_timeout(5);
    auto res = client.Post("/Client/LoginWithCustomID", json{{"TitleId", "T"}, {"CustomId", customId}, {"CreateAccount", true}}.dump(),
                           "application/json");
    return res ? res->status : 0;
  }

  std::vector<std::unique_ptr<RawSocket>> trickling;
  std::atomic<bool> stop{false};
  std::thread pump;
};

TEST_F(SlowClientTest, OthersAreAnsweredWhileSlowAndIdleClientsHang) {
  options.limits.maxConnectionsPerAddress = 0;  // every client here shares 127.0.0.1
  Start();
  std::vector<std::unique_ptr<RawSocket>> idle;
  for (int i = 0; i < 300; ++i) {
    idle.push_back(std::make_unique<RawSocket>(server->Port()));
    ASSERT_TRUE(idle.back()->Open());
  }
  Trickle(50, 100);
  for (int i = 0; i < 20; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Probe("probe-" + std::to_string(i)), 200);
  }
  // The slow ones were still being served, not dropped, while the probes went through.
  for (auto& s : trickling) EXPECT_FALSE(s->ClosedWithin(0));
}

TEST_F(SlowClientTest, RequestsThatMissTheirDeadlineAreCut) {
  options.limits.requestDeadlineSeconds = 1;
  Start();
  RawSocket idle(server->Port());
  Trickle(4, 100);
  for (auto& s : trickling) EXPECT_TRUE(s->ClosedWithin(5000));
  EXPECT_TRUE(idle.ClosedWithin(5000));
  // A request that arrives in time on a kept-alive connection is answered, and its
  // connection's deadline starts again for the next one.
  RawSocket quick(server->Port());
  const std::string body = json{{"TitleId", "T"}, {"CustomId", "quick"}, {"CreateAccount", true}}.dump();
  const std::string request = kHead + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(quick.Send(request));
    EXPECT_FALSE(quick.ClosedWithin(600));
  }
  EXPECT_TRUE(quick.ClosedWithin(5000));
  size_t answers = 0;
  for (size_t at = quick.received.find("HTTP/1.1 200"); at != std::string::npos; at = quick.received.find("HTTP/1.1 200", at + 1)) ++answers;
  EXPECT_EQ(answers, 3u) << quick.received;
}

TEST_F(SlowClientTest, EachAddressHasAConnectionCap) {
  options.limits.maxConnectionsPerAddress = 4;
  Start();
  std::vector<std::unique_ptr<RawSocket>> held;
  for (int i = 0; i < 4; ++i) held.push_back(std::make_unique<RawSocket>(server->Port()));
  RawSocket extra(server->Port());
  EXPECT_TRUE(extra.ClosedWithin(3000));
  for (auto& s : held) EXPECT_FALSE(s->ClosedWithin(0));
  ASSERT_TRUE(held[0]->Send("GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"));
  EXPECT_TRUE(held[0]->ClosedWithin(3000));
  EXPECT_EQ(held[0]->received.find("HTTP/1.1 200"), 0u) << held[0]->received;
  held.clear();
  EXPECT_EQ(Probe("after-the-crowd"), 200);
}

TEST_F(SlowClientTest, RequestHeadsAreCapped) {
  Start();
  auto headers = [](int count, size_t valueBytes) {
    httplib::Headers out;
    for (int i = 0; i < count; ++i) out.emplace("X-H" + std::to_string(i), std::string(valueBytes, 'v'));
    return out;
  };
  const int fit = options.limits.maxHeaderCount - 10;  // room for the client's own lines
  struct Case {
    const char* name;
    httplib::Headers extra;
    int http;
  } cases[] = {
      {"within both caps", headers(fit, 8), 200},
      {"too many lines", headers(options.limits.maxHeaderCount + 1, 1), 431},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reply r = Post("LoginWithCustomID", json{{"TitleId", "T"}, {"CustomId", "heads"}, {"CreateAccount", true}}.dump(), "", c.extra);
    EXPECT_EQ(r.http, c.http) << r.raw;
  }
  // A head over the buffer is answered 431 and closed at once, so the client, still sending,
  // may see only the reset.
  RawSocket big(server->Port());
  big.Send(kHead + "X-Big: " + std::string(options.limits.connectionBufferBytes, 'v') + "\r\n\r\n");
  EXPECT_TRUE(big.ClosedWithin(3000));
  EXPECT_TRUE(big.received.empty() || big.received.rfind("HTTP/1.1 431", 0) == 0) << big.received;
  EXPECT_EQ(Probe("after-the-big-head"), 200);
}

}  // namespace
}  // namespace kfb::test
