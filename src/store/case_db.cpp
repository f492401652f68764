#include "store/case_db.h"

#include <cstring>
#include <string_view>

namespace vemo {
namespace {

constexpr char kSchemaBatch[] = R"(
            CREATE TABLE IF NOT EXISTS cases (
                id TEXT PRIMARY KEY,
                name TEXT NOT NULL,
                role TEXT NOT NULL,
                stage TEXT NOT NULL,
                source_path TEXT NOT NULL UNIQUE,
                file_count INTEGER NOT NULL,
                latest_modified INTEGER,
                created_at INTEGER NOT NULL,
                cloud_case_id TEXT,
                sync_status TEXT NOT NULL DEFAULT 'pending'
            );
            CREATE INDEX IF NOT EXISTS cases_latest_modified_idx
                ON cases(latest_modified DESC);
            )";
static_assert(sizeof(kSchemaBatch) - 1 == 611, "the schema batch text is fixed byte for byte");

// Files made before the cloud binding existed have only the first eight columns.
constexpr const char* kUpgrades[] = {
    "ALTER TABLE cases ADD COLUMN cloud_case_id TEXT",
    "ALTER TABLE cases ADD COLUMN sync_status TEXT NOT NULL DEFAULT 'pending'",
};

}  // namespace

Result<sql::Connection> open_case_db_file(const std::filesystem::path& file) {
  auto db = sql::Connection::open(file.string(), kCaseDbOpenFlags);
  if (!db) return fail("无法打开本地案件数据库：" + db.error());
  if (auto r = db->busy_timeout(kCaseDbBusyTimeoutMs); !r) return fail("设置数据库等待超时失败：" + r.error());
  return db;
}

Result<sql::Connection> open_case_db(const Platform& platform) {
  // The platform reports its own "无法确定/无法创建应用数据目录：…" message.
  auto dir = platform.app_data_dir();
  if (!dir) return dir.failure();
  return open_case_db_file(*dir / kCaseDbFileName);
}

Result<void> migrate_case_db(sql::Connection& db) {
  std::int64_t version = 0;
  {
    auto stmt = db.prepare("PRAGMA user_version");
    if (!stmt) return fail("读取本地数据库版本失败：" + stmt.error());
    auto row = stmt->step();
    if (!row) return fail("读取本地数据库版本失败：" + row.error());
    if (!*row) return fail("读取本地数据库版本失败：没有返回版本号");
    version = stmt->column_int64(0);
  }
  if (version > 0) return {};

  if (auto r = db.exec(kSchemaBatch); !r) return fail("初始化本地案件数据库失败：" + r.error());
  for (const char* upgrade : kUpgrades) {
    auto r = db.exec(upgrade);
    if (!r && r.error().find("duplicate column") == std::string::npos) {
      return fail("迁移本地数据库失败：" + r.error());
    }
  }
  if (auto r = db.exec("PRAGMA user_version = 1"); !r) return fail("写入本地数据库版本失败：" + r.error());
  return {};
}

Result<sql::Connection> open_migrated_case_db(const Platform& platform) {
  auto db = open_case_db(platform);
  if (!db) return db;
  if (auto r = migrate_case_db(*db); !r) return r.failure();
  return db;
}

}  // namespace vemo
