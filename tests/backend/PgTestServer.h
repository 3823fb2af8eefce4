// The PostgreSQL server the backend tests share: the one the environment's KFB_PG_URL names,
// else the one whose URL the file KFB_PG_URL_FILE (a build setting) holds, which ctest's
// fixture starts once per run through scripts/pg, else one this program starts through
// scripts/pg on first use and stops at its exit. Each test gets a
// fresh database of its own on it.
#pragma once

#include <gtest/gtest.h>
#include <fcntl.h>
#include <libpq-fe.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "backend/Crypto.h"

namespace kfb::test::pg {

inline bool HaveServerBinaries() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ec))
    if (std::filesystem::exists(entry.path() / "bin" / "initdb")) return true;
  return false;
}

// The server of this test program, found or started once, on first use.
class TestServer {
 public:
  static TestServer& Get() {
    static TestServer server;
    return server;
  }
  ~TestServer() {
    if (_child <= 0) return;
    close(_input);  // scripts/pg stops and deletes its server when its input closes
    int status = 0;
    waitpid(_child, &status, 0);
  }
  const std::string& Url() const { return _url; }
  const std::string& Why() const { return _why; }

 private:
  TestServer() {
    if (const char* url = std::getenv("KFB_PG_URL"); url && *url) {
      _url = url;
      return;
    }
#ifdef KFB_PG_URL_FILE
    std::ifstream(KFB_PG_URL_FILE) >> _url;
    if (!_url.empty()) return;
#endif
    StartOwn();
  }

  void StartOwn() {
    // Close-on-exec, so no other child of this program holds the server's input open.
    int toChild[2], fromChild[2];
    if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0) {
      _why = "no pipes for scripts/pg";
      return;
    }
    const std::string script = std::string(KF_SOURCE_DIR) + "/scripts/pg";
    _child = fork();
    if (_child == 0) {
      dup2(toChild[0], 0);
      dup2(fromChild[1], 1);
      close(toChild[1]);
      close(fromChild[0]);
      execl(script.c_str(), script.c_str(), "--fast", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(toChild[0]);
    close(fromChild[1]);
    _input = toChild[1];
    std::string line;
    char c = 0;
    while (read(fromChild[0], &c, 1) == 1 && c != '\n') line += c;
    close(fromChild[0]);
    _url = line;
    if (_url.empty()) _why = script + " started no server (see its messages above)";
  }

  pid_t _child = -1;
  int _input = -1;
  std::string _url, _why;
};

// Runs one statement on the server's own database; empty on success, else the error.
inline std::string Admin(const std::string& sql) {
  PGconn* conn = PQconnectdb(TestServer::Get().Url().c_str());
  std::string error;
  if (PQstatus(conn) != CONNECTION_OK) {
    error = PQerrorMessage(conn);
  } else {
    PGresult* result = PQexec(conn, sql.c_str());
    if (PQresultStatus(result) != PGRES_COMMAND_OK) error = PQerrorMessage(conn);
    PQclear(result);
  }
  PQfinish(conn);
  return error;
}

// A new empty database's URL; empty when there is none to be had, with the reason in why
// and skip set when that is only that this machine has no PostgreSQL server binaries.
inline std::string NewDatabase(std::string& why, bool& skip) {
  skip = false;
  if (!HaveServerBinaries()) {
    skip = true;
    why = "no PostgreSQL server binaries under /usr/lib/postgresql: the PostgreSQL cases are skipped";
    return {};
  }
  const TestServer& server = TestServer::Get();
  if (server.Url().empty()) {
    why = server.Why();
    return {};
  }
  // Our own name, made of hex digits: safe to write into the statement.
  const std::string name = "t" + crypto::Hex(crypto::RandomBytes(8), false);
  if (const std::string error = Admin("CREATE DATABASE " + name + " TEMPLATE template0"); !error.empty()) {
    why = "cannot create a test database: " + error;
    return {};
  }
  const std::string& url = server.Url();
  return url.substr(0, url.rfind('/') + 1) + name;
}

inline void DropDatabase(const std::string& url) {
  const std::string error = Admin("DROP DATABASE IF EXISTS " + url.substr(url.rfind('/') + 1) + " WITH (FORCE)");
  EXPECT_EQ(error, "");
}

}  // namespace kfb::test::pg
