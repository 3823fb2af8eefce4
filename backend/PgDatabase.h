// PostgreSQL storage for the backend (Storage.h), through libpq: several backend nodes share
// one database server, so none keeps anything that matters in its own memory.
//
// Every statement is prepared once per connection (PQprepare, parameters $1.. from the
// portable SQL's `?`) and run with bound values. A write job runs in one REPEATABLE READ
// transaction on a pooled connection (one snapshot; a row another transaction changed since
// cannot be written), and the loser of a conflict (serialisation failure, deadlock, a unique
// key taken meanwhile) or a job whose connection dropped is rolled back whole and run again,
// at most kWriteAttempts times, after a short random pause. A COMMIT whose answer was lost is
// not run again (it may have landed): that job fails busy. Every money rule writes the rows it
// reads (the player's row, the daily totals of each cap holder), so two jobs that would break
// a rule together always collide on a row. SERIALIZABLE would also catch rivals that only
// read each other's rows, but its index-page locks made 4% of new logins lose eight times in
// a row with 32 clients. The schema is brought to the current version at start under an
// advisory lock, so nodes that start together migrate once.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "Storage.h"

struct pg_conn;

namespace kfb {

class PgStatement;

class PgConnection final : public SqlConnection {
 public:
  explicit PgConnection(const std::string& url);
  ~PgConnection() override;
  PgConnection(const PgConnection&) = delete;
  PgConnection& operator=(const PgConnection&) = delete;

  Statement Prepare(const std::string& sql) override;
  void Exec(const char* sql) override;
  // BEGIN ... SERIALIZABLE outside a transaction, else a savepoint.
  void Begin() override;
  void Commit() override;
  void Rollback() override;

  bool InTransaction() const { return _depth > 0; }
  // The connection to the server is gone; it cannot be used again.
  bool Broken() const;
  // Throws the DbError for the last failure on this connection.
  [[noreturn]] void Throw(const char* during, const char* sqlState) const;

 private:
  friend class PgStatement;
  pg_conn* _conn = nullptr;
  int _depth = 0;
  std::unordered_map<std::string, std::unique_ptr<PgStatement>> _cache;
};

class PgDatabase final : public Storage {
 public:
  // A hot row (one payout wallet's daily cap, shared by every player paying to it) can make a
  // job lose many times in a row under a burst; the pause stops growing at 16 ms, so even the
  // last try comes within about half a second.
  static constexpr int kWriteAttempts = 32;
  static constexpr int kDuplicateAttempts = 3;

  // Connects to url (postgresql://user@host:port/dbname) and migrates the schema. poolSize
  // bounds the connections lent for reads; write jobs have as many again of their own, so a
  // request that holds a read connection while it writes cannot starve the writers.
  PgDatabase(const std::string& url, int poolSize);
  ~PgDatabase() override;

  Lease Acquire() override;
  int SchemaVersion() override;

 protected:
  void RunWrite(const std::function<void(SqlConnection&)>& run) override;
  void Release(std::unique_ptr<SqlConnection> conn) override;

 private:
  struct Pool {
    std::vector<std::unique_ptr<PgConnection>> free;
    int created = 0, size = 0;
  };
  std::unique_ptr<PgConnection> Take(Pool& pool);
  void Give(Pool& pool, std::unique_ptr<PgConnection> conn);
  void Migrate(PgConnection& conn);

  std::string _url;
  std::mutex _mutex;
  std::condition_variable _available;
  Pool _readers, _writers;
};

}  // namespace kfb
