// A real backend on a random loopback port with a temporary database and a manual clock,
// plus a plain HTTP client that speaks the protocol by hand. The database is an SQLite file,
// or a fresh PostgreSQL database for suites run on each storage (OnEachStorage).
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "backend/Clock.h"
#include "backend/Server.h"
#include "backend/Storage.h"
#include "backend/TimeFormat.h"
#include "PgTestServer.h"

namespace kfb::test {

using json = nlohmann::json;

// When no reply arrives, http stays 0 and body stays null. When the reply is not JSON, body holds
// a discarded value and raw still has the text for failure messages.
struct Reply {
  int http = 0;
  json body;
  std::string raw;
  // Throws if the reply has no "data", so a test that reads a refused request this way ends there.
  const json& data() const { return body.at("data"); }
};

struct Player {
  std::string ticket, id;
};

enum class Backend { Sqlite, Postgres };

// The random suffix keeps runs from sharing a database. The caller removes the directory.
inline std::filesystem::path TempDir(const std::string& tag) {
  std::random_device rd;
  auto dir = std::filesystem::temp_directory_path() / ("kfb-" + tag + "-" + std::to_string(rd()));
  std::filesystem::create_directories(dir);
  return dir;
}

class BackendFixture : public ::testing::Test {
 protected:
  // Wednesday 2025-03-05 10:00 UTC: mid-week, mid-month, mid-day.
  static constexpr int64_t kStart = 1741168800000;

  void SetUp() override {
    dir = TempDir("test");
    clock = std::make_shared<ManualClock>(kStart);
    options.dbPath = (dir / "backend.db").string();
    if (backend == Backend::Postgres) {
      std::string why;
      bool skip = false;
      options.dbPath = pg::NewDatabase(why, skip);
      if (skip) GTEST_SKIP() << why;
      ASSERT_FALSE(options.dbPath.empty()) << why;
    }
    options.clock = clock;
    options.threads = 8;
    options.payment.autoApprove = true;
    // Generous earning limits so tests can fund players quickly; tests of the limits lower them.
    options.economy.addPointMaxPerCall = 100'000;
    options.economy.addPointMaxPerDay = 10'000'000;
  }

  void TearDown() override {
    http.reset();
    server.reset();
    if (backend == Backend::Postgres && !options.dbPath.empty()) pg::DropDatabase(options.dbPath);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  void Start() {
    if (IsSkipped() || HasFatalFailure()) return;
    server = std::make_unique<Server>(options);
    const int port = server->Start("127.0.0.1", 0);
    ASSERT_GT(port, 0);
    http = std::make_unique<httplib::Client>("127.0.0.1", port);
    http->set_read_timeout(10);
  }

  // Takes the body as raw text, so a test can also send something that is not valid JSON. An empty
  // ticket sends no X-Authorization header.
  Reply Post(const std::string& method, const std::string& body, const std::string& ticket = {},
             httplib::Headers extra = {}) {
    httplib::Headers headers = std::move(extra);
    if (!ticket.empty()) headers.emplace("X-Authorization", ticket);
    auto res = http->Post(("/Client/" + method + "?sdk=TestSdk-1").c_str(), headers, body, "application/json");
    Reply r;
    if (!res) {
      ADD_FAILURE() << "no reply to " << method << ": " << httplib::to_string(res.error());
      return r;
    }
    r.http = res->status;
    r.raw = res->body;
    // Exceptions are off here: malformed text gives a discarded value instead of ending the test
    // inside the helper.
    r.body = json::parse(res->body, nullptr, false);
    return r;
  }
  Reply Post(const std::string& method, const json& body, const std::string& ticket = {}) {
    return Post(method, body.dump(), ticket);
  }

  Player Login(const std::string& customId) {
    Reply r = Post("LoginWithCustomID", json{{"TitleId", "KEEPF"}, {"CustomId", customId}, {"CreateAccount", true}});
    EXPECT_EQ(r.http, 200) << r.raw;
    return {r.data().value("SessionTicket", ""), r.data().value("PlayFabId", "")};
  }

  // The data of ExecuteCloudScript.
  json Script(const Player& p, const std::string& name, json params = nullptr) {
    json body = {{"FunctionName", name}};
    // Null params leave "FunctionParameter" out of the request altogether, rather than sending it
    // as null.
    if (!params.is_null()) body["FunctionParameter"] = std::move(params);
    Reply r = Post("ExecuteCloudScript", body, p.ticket);
    EXPECT_EQ(r.http, 200) << r.raw;
    return r.body.value("data", json::object());
  }
  // The function's own reply ({type, success, data}).
  json Call(const Player& p, const std::string& name, json params = nullptr) {
    json data = Script(p, name, std::move(params));
    // A script error arrives inside an HTTP 200 reply, so the status check in Script does not
    // catch it.
    EXPECT_FALSE(data.contains("Error")) << data.dump();
    return data.value("FunctionResult", json::object());
  }

  // The points arrive as a decimal string and the Kelto balance as a JSON number, hence the
  // different conversions here and in Kelto.
  int64_t Points(const Player& p) { return std::stoll(Call(p, "getPoints")["data"].get<std::string>()); }
  double Kelto(const Player& p) { return Call(p, "getKelto")["data"].get<double>(); }
  void Fund(const Player& p, int sats) { ASSERT_TRUE(Call(p, "addPoint", {{"amount", sats}})["success"]) << sats; }
  // Satoshi into Kelto at the default 400 sats per Kelto.
  void FundKelto(const Player& p, int kelto) {
    // Works in rounds of at most 250 Kelto, because 250 * 400 = 100,000 sats is exactly the
    // per-call limit set in SetUp. For 500 Kelto it makes two rounds; for 15 it makes one of 6,000
    // sats.
    for (int left = kelto; left > 0; left -= 250) {
      const int sats = std::min(left, 250) * 400;
      Fund(p, sats);
      ASSERT_TRUE(Call(p, "conversionToKelto", {{"satoshi", sats}})["success"]);
    }
  }

  // The approve page's form token for this authorisation request, read from the page as a
  // browser would (needs payment.autoApprove off); the page also sets it as a cookie.
  std::string FormToken(const httplib::Params& request);
  // The approve form's POST as the browser that opened the page sends it: with the page's cookie.
  httplib::Result PostForm(const httplib::Params& form, const std::string& formToken);
  // Links a payment account through the OAuth flow and "getUserData": with a gamer tag by
  // approving on the page as that account (needs payment.autoApprove off), else a new account.
  json LinkPayment(const Player& p, const std::string& gamertag = {});

  Backend backend = Backend::Sqlite;
  std::filesystem::path dir;
  std::shared_ptr<ManualClock> clock;
  ServerOptions options;
  std::unique_ptr<Server> server;
  std::unique_ptr<httplib::Client> http;
};

// Runs a fixture's TEST_P cases once on each storage:
//   class ProtocolTest : public OnEachStorage<ProtocolFixture> {};
//   INSTANTIATE_TEST_SUITE_P(Storage, ProtocolTest, EachStorage(), StorageName);
template <class Fixture>
class OnEachStorage : public Fixture, public ::testing::WithParamInterface<Backend> {
 public:
  OnEachStorage() { this->backend = GetParam(); }
};

inline void PrintTo(Backend backend, std::ostream* out) { *out << (backend == Backend::Sqlite ? "SQLite" : "PostgreSQL"); }
inline auto EachStorage() { return ::testing::Values(Backend::Sqlite, Backend::Postgres); }
inline std::string StorageName(const ::testing::TestParamInfo<Backend>& info) {
  return info.param == Backend::Sqlite ? "Sqlite" : "Postgres";
}

// Reads the database directly, as an operator would, through a storage of its own.
class DbReader {
 public:
  explicit DbReader(const std::string& dbPath) : _storage(OpenStorage(dbPath, 1, false)) {}
  int64_t Int(const std::string& sql, const std::string& arg = {}) {
    auto conn = _storage->Acquire();
    auto st = conn->Prepare(sql);
    if (!arg.empty()) st.Bind(1, arg);
    return st.Step() ? st.Int(0) : -1;
  }

 private:
  std::unique_ptr<Storage> _storage;
};

}  // namespace kfb::test
