#pragma once
// A small RAII layer over the SQLite C API: one connection, its prepared statements and a writing
// transaction. Values only ever reach SQL as bound parameters. Failures carry SQLite's own description;
// callers put their message in front of it.

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "lib/result.h"

namespace vemo::sql {

class Statement;

class Connection {
 public:
  // Opens `path` with `flags`; the failure is SQLite's description.
  static Result<Connection> open(const std::string& path, int flags);

  Connection(Connection&& other) noexcept : db_(other.db_) { other.db_ = nullptr; }
  Connection& operator=(Connection&& other) noexcept;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection();

  Result<void> busy_timeout(int ms);
  Result<Statement> prepare(std::string_view text);
  // Runs a fixed text of one or more statements (never built from input).
  Result<void> exec(const char* text);
  std::int64_t changes() const;
  bool in_transaction() const;
  std::string last_error() const;
  sqlite3* handle() const { return db_; }

 private:
  explicit Connection(sqlite3* db) : db_(db) {}
  sqlite3* db_ = nullptr;
};

class Statement {
 public:
  Statement(Statement&& other) noexcept : stmt_(other.stmt_) { other.stmt_ = nullptr; }
  Statement& operator=(Statement&&) = delete;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();

  int parameter_count() const;
  Result<void> bind(int index, std::string_view text);
  Result<void> bind(int index, std::int64_t value);
  Result<void> bind_null(int index);

  // True with a row to read, false when the statement has finished.
  Result<bool> step();
  // Ready to run again with new parameters.
  void reset();

  int column_type(int column) const;
  std::string column_text(int column) const;
  std::int64_t column_int64(int column) const;

 private:
  friend class Connection;
  explicit Statement(sqlite3_stmt* stmt) : stmt_(stmt) {}
  std::string error() const;
  sqlite3_stmt* stmt_ = nullptr;
};

// "BEGIN IMMEDIATE" ... "COMMIT"; left without a commit, or after a failed commit that left the
// connection inside the transaction, it is ended with "ROLLBACK". Every transaction here writes: taking
// the write lock at the start lets the busy timeout wait for another writer, where a deferred
// transaction that read first would fail at once with "database is locked".
class Transaction {
 public:
  static Result<Transaction> begin(Connection& db);

  Transaction(Transaction&& other) noexcept : db_(other.db_), open_(other.open_) { other.open_ = false; }
  Transaction& operator=(Transaction&&) = delete;
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  ~Transaction();

  Result<void> commit();

 private:
  explicit Transaction(Connection& db) : db_(&db), open_(true) {}
  Connection* db_;
  bool open_;
};

// "INTEGER", "REAL", "TEXT", "BLOB" or "NULL".
const char* storage_class_name(int type);

}  // namespace vemo::sql
