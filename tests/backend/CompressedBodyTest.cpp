// Compressed request bodies over loopback: each coding is read, bad ones are refused in the
// protocol's envelope, and bombs are stopped at the body limit while they inflate.
#include <brotli/encode.h>
#include <zlib.h>

#include <fstream>
#include <thread>

#include "BackendFixture.h"

namespace kfb::test {
namespace {

// windowBits 31 = gzip framing, 15 = zlib framing (HTTP "deflate").
std::string Zlib(const std::string& text, int windowBits) {
  z_stream z{};
  deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 9, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, text.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

std::string Brotli(const std::string& text) {
  size_t size = BrotliEncoderMaxCompressedSize(text.size());
  std::string out(size, '\0');
  BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                        reinterpret_cast<const uint8_t*>(text.data()), &size, reinterpret_cast<uint8_t*>(out.data()));
  out.resize(size);
  return out;
}

// `bytes` zeros in brotli, fed in pieces so the test itself never holds them.
std::string BrotliZeros(size_t bytes) {
  BrotliEncoderState* enc = BrotliEncoderCreateInstance(nullptr, nullptr, nullptr);
  BrotliEncoderSetParameter(enc, BROTLI_PARAM_QUALITY, 5);
  BrotliEncoderSetParameter(enc, BROTLI_PARAM_LGWIN, 24);
  const std::string zeros(1 << 20, '\0');
  std::string out;
  uint8_t buffer[4096];
  for (size_t fed = 0;;) {
    const bool last = fed >= bytes;
    const size_t piece = last ? 0 : std::min(zeros.size(), bytes - fed);
    size_t inLeft = piece;
    const auto* in = reinterpret_cast<const uint8_t*>(zeros.data());
    do {
      size_t outLeft = sizeof buffer;
      uint8_t* to = buffer;
      BrotliEncoderCompressStream(enc, last ? BROTLI_OPERATION_FINISH : BROTLI_OPERATION_PROCESS, &inLeft, &in, &outLeft, &to, nullptr);
      out.append(reinterpret_cast<char*>(buffer), sizeof buffer - outLeft);
    } while (inLeft > 0 || BrotliEncoderHasMoreOutput(enc) || (last && !BrotliEncoderIsFinished(enc)));
    if (last) break;
    fed += piece;
  }
  BrotliEncoderDestroyInstance(enc);
  return out;
}

// The process's peak resident size since the last ResetPeak(), in bytes.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }
int64_t PeakBytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6)) * 1024;
  return -1;
}

class CompressedBodyTest : public BackendFixture {
 protected:
  void SetUp() override {
    BackendFixture::SetUp();
    Start();
  }
  Reply Login(const std::string& body, const std::string& encoding) {
    return Post("LoginWithCustomID", body, "", {{"Content-Encoding", encoding}});
  }
};

TEST_F(CompressedBodyTest, EachCodingIsReadAndBadOnesAreRefused) {
  const std::string login = json{{"TitleId", "T"}, {"CustomId", "zipped"}, {"CreateAccount", true}}.dump();
  // Padded to near the limit so a coding that buffers by the window, not the body, shows.
  const std::string padded = json{{"TitleId", "T"}, {"CustomId", "padded"}, {"CreateAccount", true},
                                  {"Pad", std::string(options.limits.maxBodyBytes - 100, 'x')}}.dump();
  const std::string gzip = Zlib(login, 31);
  struct Case {
    const char* name;
    std::string encoding, body;
    int http;
    const char* error;  // nullptr: success
  } cases[] = {
      {"plain", "identity", login, 200, nullptr},
      {"gzip", "gzip", gzip, 200, nullptr},
      {"gzip, any case and blanks", " GZip ", gzip, 200, nullptr},
      {"deflate (zlib framing)", "deflate", Zlib(login, 15), 200, nullptr},
      {"brotli", "br", Brotli(login), 200, nullptr},
      {"brotli near the limit", "br", Brotli(padded), 200, nullptr},
      {"gzip cut short", "gzip", gzip.substr(0, gzip.size() / 2), 400, "InvalidParams"},
      {"gzip with bytes after its end", "gzip", gzip + "trailing", 400, "InvalidParams"},
      {"not gzip at all", "gzip", login, 400, "InvalidParams"},
      {"not brotli at all", "br", login, 400, "InvalidParams"},
      {"unknown coding", "zstd", login, 415, "UnsupportedMediaType"},
      {"two codings", "gzip, br", gzip, 415, "UnsupportedMediaType"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reply r = Login(c.body, c.encoding);
    EXPECT_EQ(r.http, c.http) << r.raw;
    if (c.error) {
      EXPECT_EQ(r.body.value("error", ""), c.error) << r.raw;
      if (c.http == 400) {
        EXPECT_TRUE(r.body["errorDetails"].contains("Body")) << r.raw;
      }
    } else {
      EXPECT_TRUE(r.data().contains("SessionTicket")) << r.raw;
    }
  }
}

TEST_F(CompressedBodyTest, BombsAreStoppedWhileTheyInflate) {
  // Each fits the body limit on the wire and inflates a thousandfold or more; a server that
  // inflates before checking holds them whole, all at once.
  const std::string gzip = Zlib(std::string(15 << 20, '\0'), 31);
  const std::string deflate = Zlib(std::string(15 << 20, '\0'), 15);
  const std::string brotli = BrotliZeros(size_t{64} << 20);
  ASSERT_LE(gzip.size(), options.limits.maxBodyBytes);
  ASSERT_LE(deflate.size(), options.limits.maxBodyBytes);
  ASSERT_LE(brotli.size(), options.limits.maxBodyBytes);
  const std::pair<std::string, const std::string*> bombs[] = {{"gzip", &gzip}, {"deflate", &deflate}, {"br", &brotli}};

  ResetPeak();
  const int64_t before = PeakBytes();
  ASSERT_GT(before, 0);
  std::vector<std::thread> clients;
  std::vector<Reply> replies(std::size(bombs) * 4);
  for (size_t i = 0; i < replies.size(); ++i)
    clients.emplace_back([&, i] {
      const auto& [encoding, body] = bombs[i % std::size(bombs)];
      httplib::Client client("127.0.0.1", server->Port());
      client.set_read_timeout(30);
      auto res = client.Post("/Client/LoginWithCustomID", {{"Content-Encoding", encoding}}, *body, "application/json");
      if (res) replies[i] = {res->status, json::parse(res->body, nullptr, false), res->body};
    });
  for (auto& t : clients) t.join();
  const int64_t grown = PeakBytes() - before;

  for (size_t i = 0; i < replies.size(); ++i) {
    SCOPED_TRACE(bombs[i % std::size(bombs)].first);
    EXPECT_EQ(replies[i].http, 400) << replies[i].raw;
    EXPECT_EQ(replies[i].body.value("error", ""), "InvalidParams") << replies[i].raw;
  }
  // Twelve bombs held whole would be over 300 MB; stopped at the limit they are a few buffers.
  EXPECT_LT(grown, 32 << 20) << "peak grew by " << grown << " bytes";
  EXPECT_EQ(Post("LoginWithCustomID", json{{"TitleId", "T"}, {"CustomId", "after"}, {"CreateAccount", true}}).http, 200);
}

}  // namespace
}  // namespace kfb::test
