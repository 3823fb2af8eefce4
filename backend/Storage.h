// The storage the backend's domain code talks to, whatever holds the data: SQLite (Database.h,
// the embedded default) or PostgreSQL (PgDatabase.h, several nodes on one server). SQL is
// written once, with `?` placeholders, in the subset both run: ON CONFLICT for upserts,
// RETURNING for new ids, 64-bit integers, no engine-specific functions.
//
//   auto lease = storage.Acquire();                  // a pooled connection for reads
//   auto st = lease->Prepare("SELECT pt FROM players WHERE id = ?");
//   st.Bind(1, player); if (st.Step()) pt = st.Int(0);
//   storage.Write([&](SqlConnection& c) { ...; return reply; });   // one write job
//
// A write job runs in one transaction and Write returns once it is committed; a job that
// throws leaves nothing behind. A storage that can lose a transaction to a concurrent one or
// to a dropped connection runs the job again, a bounded number of times, and then throws a
// busy DbError (answered as ServiceUnavailable): so a job must not act outside the database,
// or must do so idempotently. Transaction inside a job is a savepoint.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

namespace kfb {

class DbError : public std::runtime_error {
 public:
  // Duplicate: a unique key was taken, perhaps by a concurrent writer (a constraint error too).
  enum class Kind { Other, Constraint, Duplicate, Busy };
  // code: the SQLite result code (its kind follows from it).
  DbError(int code, const std::string& what);
  DbError(Kind kind, const std::string& what) : std::runtime_error(what), _kind(kind) {}
  int Code() const { return _code; }
  bool IsConstraint() const { return _kind == Kind::Constraint || _kind == Kind::Duplicate; }
  bool IsDuplicate() const { return _kind == Kind::Duplicate; }
  // Lost to a concurrent writer, a lock or a dropped connection: trying again may succeed.
  bool IsBusy() const { return _kind == Kind::Busy; }

 private:
  int _code = 0;
  Kind _kind = Kind::Other;
};

// One prepared statement of a connection, as each storage holds it.
class PreparedStatement {
 public:
  virtual ~PreparedStatement() = default;
  virtual void Bind(int index, int64_t value) = 0;
  virtual void Bind(int index, std::string_view text) = 0;
  virtual void BindBlob(int index, std::string_view bytes) = 0;
  virtual void BindNull(int index) = 0;
  virtual bool Step() = 0;
  virtual int64_t Int(int column) const = 0;
  // Text, or the bytes of a blob column.
  virtual std::string Text(int column) const = 0;
  virtual bool IsNull(int column) const = 0;
  // Forgets the rows and the bound values, ready for the next use.
  virtual void Reset() = 0;
};

// A prepared statement borrowed from its connection's cache; reset when it goes out of scope.
class Statement {
 public:
  explicit Statement(PreparedStatement* stmt) : _stmt(stmt) {}
  ~Statement() {
    if (_stmt) _stmt->Reset();
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  Statement(Statement&& other) noexcept : _stmt(other._stmt) { other._stmt = nullptr; }

  Statement& Bind(int index, int64_t value) {
    _stmt->Bind(index, value);
    return *this;
  }
  Statement& Bind(int index, int value) { return Bind(index, static_cast<int64_t>(value)); }
  Statement& Bind(int index, std::string_view text) {
    _stmt->Bind(index, text);
    return *this;
  }
  Statement& Bind(int index, const char* text) { return Bind(index, std::string_view(text)); }
  Statement& Bind(int index, const std::string& text) { return Bind(index, std::string_view(text)); }
  Statement& BindBlob(int index, std::string_view bytes) {
    _stmt->BindBlob(index, bytes);
    return *this;
  }
  Statement& BindNull(int index) {
    _stmt->BindNull(index);
    return *this;
  }

  // Advances one row: true while a row is available.
  bool Step() { return _stmt->Step(); }
  // Runs to completion, ignoring rows.
  void Run() {
    while (Step()) {
    }
  }

  int64_t Int(int column) const { return _stmt->Int(column); }
  std::string Text(int column) const { return _stmt->Text(column); }
  bool IsNull(int column) const { return _stmt->IsNull(column); }

 private:
  PreparedStatement* _stmt;
};

class SqlConnection {
 public:
  virtual ~SqlConnection() = default;
  // The statement for this SQL, prepared once per connection. Do not hold two Statements
  // of the same SQL at once.
  virtual Statement Prepare(const std::string& sql) = 0;
  // Runs SQL text of one or more statements without parameters (schema steps).
  virtual void Exec(const char* sql) = 0;
  // A transaction, or a savepoint when one is open already (see Transaction).
  virtual void Begin() = 0;
  virtual void Commit() = 0;
  virtual void Rollback() = 0;
};

// Begin on construction; rolled back when it goes out of scope without Commit.
class Transaction {
 public:
  explicit Transaction(SqlConnection& conn) : _conn(conn) { _conn.Begin(); }
  ~Transaction() {
    if (!_open) return;
    try {
      _conn.Rollback();
    } catch (const DbError&) {
      // A failed statement may already have ended the transaction.
    }
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void Commit() {
    _conn.Commit();
    _open = false;
  }

 private:
  SqlConnection& _conn;
  bool _open = true;
};

class Storage {
 public:
  virtual ~Storage() = default;

  class Lease {
   public:
    Lease(Storage& storage, std::unique_ptr<SqlConnection> conn) : _storage(&storage), _conn(std::move(conn)) {}
    ~Lease() {
      if (_conn) _storage->Release(std::move(_conn));
    }
    Lease(Lease&& other) noexcept = default;
    Lease(const Lease&) = delete;
    SqlConnection& operator*() const { return *_conn; }
    SqlConnection* operator->() const { return _conn.get(); }

   private:
    Storage* _storage;
    std::unique_ptr<SqlConnection> _conn;
  };

  // Borrows a connection, waiting when all are in use.
  virtual Lease Acquire() = 0;
  virtual int SchemaVersion() = 0;

  // Runs job(connection) as one write job (see the top of this file) and returns its result
  // once committed; rethrows what the job threw, or the DbError that ended its transaction.
  template <class Job>
  auto Write(Job&& job) {
    std::optional<std::invoke_result_t<Job&, SqlConnection&>> result;
    RunWrite([&](SqlConnection& conn) { result.emplace(job(conn)); });
    return std::move(*result);
  }

 protected:
  virtual void RunWrite(const std::function<void(SqlConnection&)>& run) = 0;
  // Takes back a connection that Acquire lent.
  virtual void Release(std::unique_ptr<SqlConnection> conn) = 0;
};

// The schema steps in order, each moving the schema one version up (Database.cpp holds the
// list). Steps from kPortableSchemaStep on run as written on every storage; those before it
// were written for SQLite alone, and other storages start from their own equivalent of them.
std::span<const char* const> SchemaSteps();
constexpr int kPortableSchemaStep = 3;

// Opens the storage dbPath names: a postgresql:// (or postgres://) URL, else an SQLite file.
// Throws DbError when it cannot be used.
std::unique_ptr<Storage> OpenStorage(const std::string& dbPath, int poolSize, bool fullSync);
bool IsPostgresUrl(const std::string& dbPath);
// dbPath as logs show it: a URL's password masked.
std::string StorageName(const std::string& dbPath);

}  // namespace kfb
