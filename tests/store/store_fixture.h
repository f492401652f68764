#pragma once
// Shared set-up of the registry tests: a temporary HOME and XDG_DATA_HOME, the real Linux platform,
// direct SQLite access to the registry file, and a candidate builder.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "lib/records.h"
#include "shell/platform_linux.h"
#include "support/temp_env.h"
#include "vemo_deploy.h"

namespace vemo::testing {

// Direct access to a database file, for arranging and inspecting what the registry wrote.
class RawDb {
 public:
  explicit RawDb(const std::filesystem::path& file) {
    if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db_));
  }
  ~RawDb() { sqlite3_close(db_); }
  RawDb(const RawDb&) = delete;
  RawDb& operator=(const RawDb&) = delete;

  void exec(const std::string& text) {
    char* msg = nullptr;
    if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &msg) != SQLITE_OK) {
      std::string m = msg ? msg : "?";
      sqlite3_free(msg);
      throw std::runtime_error(m + " in: " + text);
    }
  }
  // Every row of a query, each column as text ("NULL" for NULL).
  std::vector<std::vector<std::string>> rows(const std::string& text) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, text.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
      throw std::runtime_error(sqlite3_errmsg(db_));
    }
    std::vector<std::vector<std::string>> out;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      std::vector<std::string> row;
      for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
        const unsigned char* t = sqlite3_column_text(stmt, i);
        row.push_back(t ? reinterpret_cast<const char*>(t) : "NULL");
      }
      out.push_back(row);
    }
    sqlite3_finalize(stmt);
    return out;
  }
  std::string value(const std::string& text) {
    auto r = rows(text);
    if (r.empty() || r[0].empty()) throw std::runtime_error("no value: " + text);
    return r[0][0];
  }
  std::vector<std::string> column(const std::string& text) {
    std::vector<std::string> out;
    for (auto& r : rows(text)) out.push_back(r.at(0));
    return out;
  }

 private:
  sqlite3* db_ = nullptr;
};

inline const char* kLegacyTable =
    "CREATE TABLE cases (id TEXT PRIMARY KEY, name TEXT NOT NULL, role TEXT NOT NULL, stage TEXT NOT NULL, "
    "source_path TEXT NOT NULL UNIQUE, file_count INTEGER NOT NULL, latest_modified INTEGER, "
    "created_at INTEGER NOT NULL)";

inline std::int64_t unix_now() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

inline CaseCandidate candidate(std::string id, std::string path, std::string name = "案件", bool selected = true,
                               std::uint64_t files = 3, std::optional<std::uint64_t> latest = 1700000000) {
  CaseCandidate c;
  c.id = std::move(id);
  c.sourcePath = std::move(path);
  c.folderName = "folder";
  c.suggestedName = std::move(name);
  c.role = "原告代理";
  c.stage = "一审";
  c.fileCount = files;
  c.totalBytes = 1024;
  c.latestModified = latest;
  c.confidence = 80;
  c.status = CandidateStatus::ready;
  c.selected = selected;
  return c;
}

class StoreTest : public ::testing::Test {
 public:
  void SetUp() override {
    env_.set("HOME", (tmp_ / "home").string());
    env_.set("XDG_DATA_HOME", (tmp_ / "data").string());
    env_.unset("XDG_CONFIG_HOME");
  }
  std::filesystem::path app_dir() const { return tmp_ / "data" / deploy::VEMO_APP_ID; }
  std::filesystem::path db_file() const { return app_dir() / "vemo-desktop.db"; }
  // A file prepared before the registry touches it.
  RawDb prepared_db() {
    std::filesystem::create_directories(app_dir());
    return RawDb(db_file());
  }

  TempDir tmp_;
  ScopedEnv env_;
  LinuxPlatform platform_;
};

// The columns of the current table: name, declared type, NOT NULL, default, primary key.
inline const std::vector<std::vector<std::string>> kCurrentColumns = {
    {"id", "TEXT", "0", "NULL", "1"},
    {"name", "TEXT", "1", "NULL", "0"},
    {"role", "TEXT", "1", "NULL", "0"},
    {"stage", "TEXT", "1", "NULL", "0"},
    {"source_path", "TEXT", "1", "NULL", "0"},
    {"file_count", "INTEGER", "1", "NULL", "0"},
    {"latest_modified", "INTEGER", "0", "NULL", "0"},
    {"created_at", "INTEGER", "1", "NULL", "0"},
    {"cloud_case_id", "TEXT", "0", "NULL", "0"},
    {"sync_status", "TEXT", "1", "'pending'", "0"},
};

inline void expect_current_schema(RawDb& db) {
  EXPECT_EQ(db.value("PRAGMA user_version"), "1");
  EXPECT_EQ(db.rows("SELECT name, type, \"notnull\", COALESCE(dflt_value, 'NULL'), pk FROM pragma_table_info('cases')"),
            kCurrentColumns);
  // The listing index: latest_modified, descending.
  EXPECT_EQ(db.rows("SELECT name, \"desc\" FROM pragma_index_xinfo('cases_latest_modified_idx') WHERE key = 1"),
            (std::vector<std::vector<std::string>>{{"latest_modified", "1"}}));
}

inline bool starts_with(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace vemo::testing
