// SQLite storage for the backend (the embedded default of Storage.h): a pool of connections
// to one WAL database, each with a cache of prepared statements. Every statement is prepared with bound parameters; SQL text
// is never built from request data.
//
// Reads: auto lease = db.Acquire(); lease->Prepare("...").Bind(1, x).Step() ...
// Request writes: db.Write([&](SqlConnection& c) { Transaction tx(c); ...; tx.Commit(); return reply; })
// runs the job on the one writer connection, whose page cache stays warm, inside a transaction
// shared with the jobs queued beside it (group commit); Write returns only after that shared
// COMMIT, so an answered write is in the log. Each job is its own savepoint: a job that throws
// undoes only its own writes. Other write transactions (start-up, rare upkeep on a pooled
// connection) begin IMMEDIATE under the process write lock, which the writer holds per group.
// A background thread checkpoints the log, so no commit pays for it, and keeps it bounded.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "Storage.h"

struct sqlite3;

namespace kfb {

class SqliteStatement;

class Connection : public SqlConnection {
 public:
  // writeLock: shared by every connection of one Database; write transactions hold it, so
  // writers of this process queue on it instead of sleeping in SQLite's busy handler.
  Connection(const std::string& path, bool fullSync, std::mutex* writeLock = nullptr);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  Statement Prepare(const std::string& sql) override;
  void Exec(const char* sql) override;
  // BEGIN IMMEDIATE under the write lock, or a savepoint on the grouped writer.
  void Begin() override;
  void Commit() override;
  void Rollback() override;
  // One statement through the cache: for the transaction control the writer runs per job.
  void Run(const char* sql);
  // Copies the log back into the file; restart also waits until no reader needs the log, so
  // the next write starts it over. Returns the frames the log holds and those copied back.
  struct Log {
    int frames = 0, copied = 0;
  };
  Log Checkpoint(bool restart);
  [[noreturn]] void Throw(int code, const char* during) const;
  std::mutex* WriteLock() const { return _writeLock; }
  // True inside an open transaction (a failed statement can end one early).
  bool InTransaction() const;
  // Set while the writer runs a group: Transactions become savepoints of the group's one.
  bool Grouped() const { return _grouped; }
  void SetGrouped(bool grouped) { _grouped = grouped; }

 private:
  friend class Database;  // sets the checkpointer's busy wait

  sqlite3* _db = nullptr;
  std::mutex* _writeLock = nullptr;
  bool _grouped = false;
  std::unique_lock<std::mutex> _txLock;  // held from Begin to Commit/Rollback outside a group
  std::unordered_map<std::string, std::unique_ptr<SqliteStatement>> _cache;
};

class Database : public Storage {
 public:
  // Under steady load the writer appends while every passive checkpoint copies, so the log is
  // never wholly copied back at the start of a write and would grow without end. Past this
  // size the checkpointer catches up and then holds the writer back for one short checkpoint
  // that waits out the readers, and the next write starts the log over. That pause (two syncs
  // of a few frames: about a millisecond on a quiet disk, tens on a busy one) comes once per
  // this many bytes written: a few seconds apart at full load.
  static constexpr int64_t kLogLimitBytes = int64_t{256} << 20;

  // Opens (creating if needed) the file, switches it to WAL and brings the schema to the
  // current version. Throws DbError when the file cannot be used.
  Database(const std::string& path, int poolSize, bool fullSync, int64_t logLimitBytes = kLogLimitBytes);
  ~Database();

  Lease Acquire() override;
  int SchemaVersion() override;

 protected:
  // Runs the job in the next group transaction, returning once that transaction has
  // committed; a DbError that ends the group fails the job too (its writes are gone).
  void RunWrite(const std::function<void(SqlConnection&)>& run) override;
  void Release(std::unique_ptr<SqlConnection> conn) override;

 private:
  struct WriteJob {
    const std::function<void(SqlConnection&)>* run = nullptr;
    std::exception_ptr error;
    bool done = false;
    std::condition_variable wake;
  };

  void Migrate(Connection& conn);
  void Checkpoint(Connection& conn);
  void Writer(Connection& conn);
  void RunGroup(Connection& conn, const std::vector<WriteJob*>& group);

  std::string _path;
  bool _fullSync;
  int64_t _logLimitBytes;
  std::mutex _writeLock;
  std::mutex _mutex;
  std::condition_variable _available;
  std::vector<std::unique_ptr<Connection>> _free;
  int _created = 0;
  int _poolSize;
  bool _stopping = false;
  std::condition_variable _checkpointWake;
  std::thread _checkpointer;  // its own connection; see Checkpoint()
  std::mutex _writeQueueMutex;
  std::condition_variable _writeQueued;
  std::deque<WriteJob*> _writeQueue;
  bool _writerStopping = false;
  std::thread _writer;  // owns the writer connection; see Writer()
};

}  // namespace kfb
