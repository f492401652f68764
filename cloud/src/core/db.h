#pragma once
// A thin RAII layer over the SQLite C API: one connection per thread, bound parameters only.

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

namespace vemo::cloud {

struct DbError : std::runtime_error {
  DbError(int code, const std::string& what) : std::runtime_error(what), code(code) {}
  int code;  // extended result code
  bool is_constraint() const { return (code & 0xff) == SQLITE_CONSTRAINT; }
};

class Stmt {
 public:
  Stmt(sqlite3* db, std::string_view sql);
  ~Stmt();
  Stmt(Stmt&& o) noexcept : db_(o.db_), st_(o.st_) { o.st_ = nullptr; }
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;

  Stmt& bind(int i, std::nullptr_t);
  Stmt& bind(int i, int64_t v);
  Stmt& bind(int i, int v) { return bind(i, static_cast<int64_t>(v)); }
  Stmt& bind(int i, std::string_view v);
  Stmt& bind(int i, const std::string& v) { return bind(i, std::string_view(v)); }
  Stmt& bind(int i, const char* v) { return bind(i, std::string_view(v)); }
  template <class T>
  Stmt& bind(int i, const std::optional<T>& v) {
    return v ? bind(i, *v) : bind(i, nullptr);
  }
  template <class... A>
  Stmt& bind_all(const A&... a) {
    int i = 0;
    (bind(++i, a), ...);
    return *this;
  }

  bool step();  // true while a row is available
  void run() {
    while (step()) {
    }
  }
  bool is_null(int col) const;
  int64_t integer(int col) const;
  std::string text(int col) const;
  std::optional<std::string> opt_text(int col) const;
  std::optional<int64_t> opt_integer(int col) const;

 private:
  sqlite3* db_;
  sqlite3_stmt* st_;
};

class Db {
 public:
  explicit Db(const std::filesystem::path& file);
  ~Db();
  Db(const Db&) = delete;
  Db& operator=(const Db&) = delete;

  void exec(std::string_view sql);  // several statements, no parameters
  template <class... A>
  Stmt query(std::string_view sql, const A&... a) {
    Stmt s(db_, sql);
    s.bind_all(a...);
    return s;
  }
  template <class... A>
  void run(std::string_view sql, const A&... a) {
    query(sql, a...).run();
  }
  int64_t changes() const { return sqlite3_changes64(db_); }
  sqlite3* handle() { return db_; }

 private:
  sqlite3* db_ = nullptr;
};

// BEGIN IMMEDIATE … COMMIT; rolls back unless committed. Nested ones join the outer transaction.
class Tx {
 public:
  explicit Tx(Db& db);
  ~Tx();
  void commit();

 private:
  Db& db_;
  bool done_ = false;
};

// Owns the database file and hands each thread its own connection.
class Database {
 public:
  explicit Database(std::filesystem::path file);
  ~Database();
  Db& conn();
  const std::filesystem::path& file() const { return file_; }

 private:
  std::filesystem::path file_;
  std::mutex mu_;
  std::map<std::thread::id, std::unique_ptr<Db>> conns_;
};

}  // namespace vemo::cloud
