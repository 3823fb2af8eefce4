#include "Database.h"

#include <sqlite3.h>

#include <chrono>
#include <thread>

#include "engine/core/Log.h"

namespace kfb {
namespace {

// Each entry moves the schema one version up; entries are never edited once released.
// Entries from kPortableSchemaStep on also run on PostgreSQL as written (see Storage.h).
const char* const kMigrations[] = {
    R"sql(
CREATE TABLE players(
  id INTEGER PRIMARY KEY,
  playfab_id TEXT NOT NULL UNIQUE,
  created_ms INTEGER NOT NULL,
  last_login_ms INTEGER,
  display_name TEXT,
  display_name_key TEXT UNIQUE,
  pt INTEGER NOT NULL DEFAULT 0 CHECK(pt >= 0 AND pt <= 2147483647),
  sr INTEGER NOT NULL DEFAULT 0 CHECK(sr >= 0 AND sr <= 2147483647),
  sr_day INTEGER NOT NULL DEFAULT 0,
  kelto INTEGER NOT NULL DEFAULT 0 CHECK(kelto >= 0),
  login_credit_day INTEGER NOT NULL DEFAULT 0,
  high_score INTEGER
);
CREATE TABLE custom_ids(
  custom_id TEXT PRIMARY KEY,
  player_id INTEGER NOT NULL REFERENCES players(id)
);
CREATE TABLE tickets(
  ticket_hash BLOB PRIMARY KEY,
  player_id INTEGER NOT NULL REFERENCES players(id),
  expires_ms INTEGER NOT NULL
);
CREATE INDEX tickets_expiry ON tickets(expires_ms);
CREATE TABLE ledger(
  id INTEGER PRIMARY KEY,
  player_id INTEGER NOT NULL REFERENCES players(id),
  currency TEXT NOT NULL,
  delta INTEGER NOT NULL,
  balance INTEGER NOT NULL CHECK(balance >= 0),
  reason TEXT NOT NULL,
  day INTEGER NOT NULL,
  at_ms INTEGER NOT NULL,
  note TEXT
);
CREATE INDEX ledger_player ON ledger(player_id, currency, reason, day);
CREATE TABLE statistics(
  name TEXT PRIMARY KEY,
  version INTEGER NOT NULL,
  interval TEXT NOT NULL,
  aggregation TEXT NOT NULL,
  version_started_ms INTEGER NOT NULL,
  next_reset_ms INTEGER
);
CREATE TABLE stat_values(
  stat TEXT NOT NULL,
  version INTEGER NOT NULL,
  player_id INTEGER NOT NULL REFERENCES players(id),
  value INTEGER NOT NULL,
  seq INTEGER NOT NULL,
  PRIMARY KEY(stat, version, player_id)
);
CREATE INDEX stat_rank ON stat_values(stat, version, value DESC, seq);
CREATE TABLE enrolments(
  player_id INTEGER NOT NULL REFERENCES players(id),
  stat TEXT NOT NULL,
  version INTEGER NOT NULL,
  fee INTEGER NOT NULL,
  at_ms INTEGER NOT NULL,
  PRIMARY KEY(player_id, stat, version)
);
CREATE TABLE payment_links(
  player_id INTEGER PRIMARY KEY REFERENCES players(id),
  account_id TEXT NOT NULL,
  email TEXT NOT NULL,
  gamertag TEXT NOT NULL,
  linked_ms INTEGER NOT NULL
);
CREATE TABLE payouts(
  id INTEGER PRIMARY KEY,
  player_id INTEGER NOT NULL REFERENCES players(id),
  kind TEXT NOT NULL,
  amount INTEGER NOT NULL,
  destination TEXT NOT NULL,
  at_ms INTEGER NOT NULL
);
)sql",
    // Running per-day totals behind the daily caps, per player and per payout destination,
    // seeded from the ledger so caps already used today stay used.
    R"sql(
CREATE TABLE daily_totals(
  holder TEXT NOT NULL,
  kind TEXT NOT NULL,
  day INTEGER NOT NULL,
  total INTEGER NOT NULL CHECK(total >= 0),
  PRIMARY KEY(holder, kind, day)
) WITHOUT ROWID;
INSERT INTO daily_totals(holder, kind, day, total)
  SELECT 'player:' || player_id, reason, day, SUM(ABS(delta)) FROM ledger
  WHERE (reason = 'addPoint' AND currency = 'PT') OR (reason = 'withdraw' AND currency = 'SR')
     OR (reason = 'withdrawKelto' AND currency = 'KELTO')
  GROUP BY player_id, reason, day;
INSERT INTO daily_totals(holder, kind, day, total)
  SELECT 'payment:' || l.account_id, 'addPoint', g.day, SUM(g.delta) FROM ledger g JOIN payment_links l ON l.player_id = g.player_id
  WHERE g.reason = 'addPoint' AND g.currency = 'PT' GROUP BY l.account_id, g.day;
INSERT INTO daily_totals(holder, kind, day, total)
  SELECT 'payment:' || note, 'withdraw', day, SUM(delta) FROM ledger
  WHERE reason = 'withdraw' AND currency = 'SR' AND note IS NOT NULL GROUP BY note, day;
INSERT INTO daily_totals(holder, kind, day, total)
  SELECT 'wallet:' || lower(note), 'withdrawKelto', day, -SUM(delta) FROM ledger
  WHERE reason = 'withdrawKelto' AND currency = 'KELTO' AND note IS NOT NULL GROUP BY lower(note), day;
)sql",
    // Session tickets are signed with a key kept here and checked without a write; tickets
    // stored before are dropped, and their players log in again.
    R"sql(
CREATE TABLE server_secrets(
  name TEXT PRIMARY KEY,
  secret BLOB NOT NULL
) WITHOUT ROWID;
DROP TABLE tickets;
)sql",
    // The payment service's open approve pages, codes and access tokens, keyed by the SHA-256
    // of their text, so every node on one database honours the others' and a restart keeps them.
    R"sql(
CREATE TABLE payment_entries(
  hash TEXT PRIMARY KEY,
  kind TEXT NOT NULL,
  client_id TEXT NOT NULL,
  redirect_uri TEXT NOT NULL,
  challenge TEXT NOT NULL,
  account_id TEXT NOT NULL,
  email TEXT NOT NULL,
  gamertag TEXT NOT NULL,
  expires_ms BIGINT NOT NULL
);
CREATE INDEX payment_entries_kind ON payment_entries(kind, expires_ms);
)sql",
    // A tournament run's seed, issued when the run starts and spent by the score it posts.
    R"sql(
ALTER TABLE enrolments ADD COLUMN run_seed BIGINT;
ALTER TABLE enrolments ADD COLUMN run_seed_ms BIGINT;
)sql",
};

constexpr int kSchemaVersion = static_cast<int>(sizeof kMigrations / sizeof kMigrations[0]);

// Before the checkpointer holds the writer back, it copies the log in passes until one pass
// saw no more than this many new frames, or for at most so many passes.
constexpr int kLogCatchUpFrames = 256;
constexpr int kLogCatchUpPasses = 16;
constexpr int kLogFrameBytes = 4096 + 24;  // default page and frame header

// The checkpointer's wait for readers to leave the log, while it holds the writer back: short
// steps, where SQLite's own busy wait sleeps a millisecond and more at a time. About a second
// in all; past it the checkpoint fails and the next round tries again.
int ShortReaderWait(void*, int attempt) {
  if (attempt >= 10'000) return 0;
  std::this_thread::sleep_for(std::chrono::microseconds(50));
  return 1;
}

}  // namespace

std::span<const char* const> SchemaSteps() { return kMigrations; }

DbError::DbError(int code, const std::string& what) : std::runtime_error(what), _code(code) {
  const int primary = code & 0xff;
  if (primary == SQLITE_CONSTRAINT) _kind = Kind::Constraint;
  else if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) _kind = Kind::Busy;
}

class SqliteStatement final : public PreparedStatement {
 public:
  explicit SqliteStatement(sqlite3_stmt* stmt) : _stmt(stmt) {}
  ~SqliteStatement() override { sqlite3_finalize(_stmt); }

  void Bind(int index, int64_t value) override { sqlite3_bind_int64(_stmt, index, value); }
  void Bind(int index, std::string_view text) override {
    sqlite3_bind_text(_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  void BindBlob(int index, std::string_view bytes) override {
    sqlite3_bind_blob(_stmt, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
  }
  void BindNull(int index) override { sqlite3_bind_null(_stmt, index); }

  bool Step() override {
    const int rc = sqlite3_step(_stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    sqlite3* db = sqlite3_db_handle(_stmt);
    throw DbError(sqlite3_extended_errcode(db), std::string("sqlite step: ") + sqlite3_errmsg(db));
  }

  int64_t Int(int column) const override { return sqlite3_column_int64(_stmt, column); }
  std::string Text(int column) const override {
    const auto* text = sqlite3_column_text(_stmt, column);
    if (!text) return {};
    return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(_stmt, column)));
  }
  bool IsNull(int column) const override { return sqlite3_column_type(_stmt, column) == SQLITE_NULL; }
  void Reset() override {
    sqlite3_reset(_stmt);
    sqlite3_clear_bindings(_stmt);
  }

 private:
  sqlite3_stmt* _stmt;
};

Connection::Connection(const std::string& path, bool fullSync, std::mutex* writeLock) : _writeLock(writeLock) {
  const int rc = sqlite3_open_v2(path.c_str(), &_db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    const std::string message = _db ? sqlite3_errmsg(_db) : "out of memory";
    sqlite3_close(_db);
    _db = nullptr;
    throw DbError(rc, "cannot open database: " + message);
  }
  sqlite3_busy_timeout(_db, 10'000);
  sqlite3_extended_result_codes(_db, 1);
  Exec("PRAGMA journal_mode=WAL");
  Exec(fullSync ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
  Exec("PRAGMA foreign_keys=ON");
  // The database's checkpointer thread copies the log back; a commit never does it inline,
  // where its fsyncs would run under the write lock.
  Exec("PRAGMA wal_autocheckpoint=0");
  Exec("PRAGMA cache_size=-8192");
  // No memory map: the file grows with nearly every group, and each growth made every
  // connection unmap and map it again, which cost more under load than the reads it saved.
  Exec("PRAGMA mmap_size=0");
  // A restarted log is written over in place instead of growing anew. Above the limit, since
  // the log runs past it while the checkpointer catches up: cutting the file back at each
  // restart freed its blocks, and the next commit's sync waited for the file system to
  // discard them.
  Exec(("PRAGMA journal_size_limit=" + std::to_string(2 * Database::kLogLimitBytes)).c_str());
}

Connection::~Connection() {
  _cache.clear();
  sqlite3_close(_db);
}

Statement Connection::Prepare(const std::string& sql) {
  auto it = _cache.find(sql);
  if (it != _cache.end()) return Statement(it->second.get());
  sqlite3_stmt* stmt = nullptr;
  const int rc = sqlite3_prepare_v3(_db, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
  if (rc != SQLITE_OK) Throw(rc, "prepare");
  return Statement(_cache.emplace(sql, std::make_unique<SqliteStatement>(stmt)).first->second.get());
}

void Connection::Exec(const char* sql) {
  char* error = nullptr;
  const int rc = sqlite3_exec(_db, sql, nullptr, nullptr, &error);
  if (rc == SQLITE_OK) return;
  const std::string message = error ? error : sqlite3_errstr(rc);
  sqlite3_free(error);
  throw DbError(sqlite3_extended_errcode(_db), "sqlite exec: " + message);
}

bool Connection::InTransaction() const { return sqlite3_get_autocommit(_db) == 0; }

void Connection::Throw(int code, const char* during) const {
  throw DbError(code, std::string("sqlite ") + during + ": " + sqlite3_errmsg(_db));
}

Connection::Log Connection::Checkpoint(bool restart) {
  Log log;
  const int rc = sqlite3_wal_checkpoint_v2(_db, nullptr, restart ? SQLITE_CHECKPOINT_RESTART : SQLITE_CHECKPOINT_PASSIVE,
                                           &log.frames, &log.copied);
  if (rc != SQLITE_OK) Throw(rc, "checkpoint");
  return log;
}

void Connection::Run(const char* sql) { Prepare(sql).Run(); }

void Connection::Begin() {
  if (_grouped) {
    Run("SAVEPOINT tx");
    return;
  }
  if (_writeLock) _txLock = std::unique_lock(*_writeLock);
  try {
    Run("BEGIN IMMEDIATE");
  } catch (const DbError&) {
    if (_txLock.owns_lock()) _txLock.unlock();
    throw;
  }
}

void Connection::Commit() {
  Run(_grouped ? "RELEASE tx" : "COMMIT");
  if (_txLock.owns_lock()) _txLock.unlock();
}

void Connection::Rollback() {
  // The lock is let go whatever the rollback says: a failed statement may have ended the
  // transaction already.
  struct Unlock {
    std::unique_lock<std::mutex>& lock;
    ~Unlock() {
      if (lock.owns_lock()) lock.unlock();
    }
  } unlock{_txLock};
  if (_grouped) {
    Run("ROLLBACK TO tx");
    Run("RELEASE tx");
  } else {
    Run("ROLLBACK");
  }
}

Database::Database(const std::string& path, int poolSize, bool fullSync, int64_t logLimitBytes)
    : _path(path), _fullSync(fullSync), _logLimitBytes(logLimitBytes), _poolSize(poolSize < 1 ? 1 : poolSize) {
  auto first = std::make_unique<Connection>(_path, _fullSync, &_writeLock);
  Migrate(*first);
  _created = 1;
  _free.push_back(std::move(first));
  auto checkpointer = std::make_shared<Connection>(_path, _fullSync);
  sqlite3_busy_handler(checkpointer->_db, ShortReaderWait, nullptr);
  _checkpointer = std::thread([this, conn = std::move(checkpointer)] { Checkpoint(*conn); });
  _writer = std::thread([this, conn = std::make_shared<Connection>(_path, _fullSync)] { Writer(*conn); });
}

Database::~Database() {
  {
    std::lock_guard lock(_writeQueueMutex);
    _writerStopping = true;
  }
  _writeQueued.notify_all();
  _writer.join();
  {
    std::lock_guard lock(_mutex);
    _stopping = true;
  }
  _checkpointWake.notify_all();
  _checkpointer.join();
}

void Database::RunWrite(const std::function<void(SqlConnection&)>& run) {
  WriteJob job;
  job.run = &run;
  {
    std::unique_lock lock(_writeQueueMutex);
    _writeQueue.push_back(&job);
    _writeQueued.notify_one();
    job.wake.wait(lock, [&] { return job.done; });
  }
  if (job.error) std::rethrow_exception(job.error);
}

// Takes every job queued so far as one group: while a group commits, the next one queues.
void Database::Writer(Connection& conn) {
  std::unique_lock lock(_writeQueueMutex);
  for (;;) {
    _writeQueued.wait(lock, [this] { return _writerStopping || !_writeQueue.empty(); });
    if (_writeQueue.empty()) return;
    const std::vector<WriteJob*> group(_writeQueue.begin(), _writeQueue.end());
    _writeQueue.clear();
    lock.unlock();
    RunGroup(conn, group);
    lock.lock();
    // Each waiter is woken alone, under the lock, so none returns (and frees its job) before
    // its notice is sent.
    for (WriteJob* job : group) {
      job->done = true;
      job->wake.notify_one();
    }
  }
}

// One transaction for the group, a savepoint per job. A job's error undoes its savepoint
// only; an error that ends the transaction (or a failed COMMIT) fails every job whose writes
// it took, and the jobs after it start a new transaction.
void Database::RunGroup(Connection& conn, const std::vector<WriteJob*>& group) {
  std::unique_lock lock(_writeLock);
  std::vector<WriteJob*> held;  // succeeded, waiting for the COMMIT
  auto failHeld = [&](std::exception_ptr error) {
    for (WriteJob* job : held) job->error = error;
    held.clear();
  };
  auto commit = [&] {
    conn.SetGrouped(false);
    if (!conn.InTransaction()) return;
    try {
      conn.Run("COMMIT");
    } catch (const DbError&) {
      failHeld(std::current_exception());
      try {
        if (conn.InTransaction()) conn.Run("ROLLBACK");
      } catch (const DbError&) {
        // The connection ends the transaction itself when it cannot roll back.
      }
    }
    held.clear();
  };
  for (WriteJob* job : group) {
    try {
      if (!conn.InTransaction()) {
        conn.Run("BEGIN IMMEDIATE");
        conn.SetGrouped(true);
      }
      Transaction tx(conn);
      (*job->run)(conn);
      tx.Commit();
      held.push_back(job);
    } catch (...) {
      job->error = std::current_exception();
      if (!conn.InTransaction()) {
        conn.SetGrouped(false);
        failHeld(std::make_exception_ptr(DbError(SQLITE_ABORT, "sqlite: the group's transaction ended early")));
      }
    }
  }
  commit();
}

// Every 100 ms, copies what the log holds back into the database file. A passive checkpoint
// takes no write lock, so commits go on while it copies and syncs; with nothing new in the
// log it does nothing, so an idle server does not touch the disk. When the log has grown past
// its limit, more passes copy what came during the one before, until one finds little new;
// then a checkpoint under the write lock copies that little and waits for the readers still
// in the log, so the next group starts the log over. The writer waits for that last copy and
// its two syncs only: copying all that came during one slow pass (a hundred milliseconds of
// writes) under the lock had stalled every request for as long.
void Database::Checkpoint(Connection& conn) {
  std::unique_lock lock(_mutex);
  while (!_checkpointWake.wait_for(lock, std::chrono::milliseconds(100), [this] { return _stopping; })) {
    lock.unlock();
    try {
      Connection::Log log = conn.Checkpoint(false);
      if (int64_t{log.frames} * kLogFrameBytes > _logLimitBytes) {
        for (int pass = 0; pass < kLogCatchUpPasses; ++pass) {
          const int before = log.frames;
          log = conn.Checkpoint(false);
          if (log.frames - before <= kLogCatchUpFrames) break;
        }
        std::lock_guard writes(_writeLock);
        conn.Checkpoint(true);
      }
    } catch (const DbError& e) {
      // The next round tries again; no commit waits for this one.
      eng::Log::Warning("Backend: checkpoint failed: ", e.what());
    }
    lock.lock();
  }
}

// Takes a free connection, else opens a new one while the pool has room, else sleeps until Release
// signals. The loop checks again after each wake-up, because another thread may have taken the
// connection first.
Database::Lease Database::Acquire() {
  std::unique_lock lock(_mutex);
  for (;;) {
    if (!_free.empty()) {
      auto conn = std::move(_free.back());
      _free.pop_back();
      return Lease(*this, std::move(conn));
    }
    if (_created < _poolSize) {
      // The slot is counted before the mutex is dropped, so threads opening at the same time
      // cannot exceed _poolSize, and the slow open does not hold up the others.
      ++_created;
      lock.unlock();
      try {
        return Lease(*this, std::make_unique<Connection>(_path, _fullSync, &_writeLock));
      } catch (...) {
        std::lock_guard relock(_mutex);
        --_created;
        throw;
      }
    }
    _available.wait(lock);
  }
}

void Database::Release(std::unique_ptr<SqlConnection> conn) {
  {
    std::lock_guard lock(_mutex);
    // Only this pool's connections are lent out (Acquire).
    _free.emplace_back(static_cast<Connection*>(conn.release()));
  }
  _available.notify_one();
}

int Database::SchemaVersion() {
  auto conn = Acquire();
  // Declared after conn, so the statement is reset before the lease returns the connection to the
  // pool.
  auto st = conn->Prepare("PRAGMA user_version");
  return st.Step() ? static_cast<int>(st.Int(0)) : 0;
}

// The steps and the new version number share one write transaction, so a failure leaves the file
// at its old version. A second process starting at the same time waits at BEGIN IMMEDIATE and then
// reads the version already raised.
void Database::Migrate(Connection& conn) {
  Transaction tx(conn);
  int version = 0;
  {
    auto st = conn.Prepare("PRAGMA user_version");
    if (st.Step()) version = static_cast<int>(st.Int(0));
  }
  if (version > kSchemaVersion)
    throw DbError(SQLITE_MISMATCH, "database schema " + std::to_string(version) + " is newer than this server");
  // An entry's index is the version it upgrades from: a new file reads 0 and starts at
  // kMigrations[0].
  for (; version < kSchemaVersion; ++version) conn.Exec(kMigrations[version]);
  conn.Exec(("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str());
  tx.Commit();
}

}  // namespace kfb
