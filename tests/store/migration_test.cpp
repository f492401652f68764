// Opening and migrating the registry file, seen through the operations that do it.

#include <sys/stat.h>

#include <functional>

#include "store/case_db.h"
#include "store/registry.h"
#include "store_fixture.h"

namespace vemo::testing {
namespace {

namespace fs = std::filesystem;

struct MigrationCase {
  const char* name;
  std::function<void(StoreTest&, const fs::path& app_dir, const fs::path& db_file)> arrange;
  const char* error_prefix;  // nullptr: the operation succeeds and the file is current
};

void PrintTo(const MigrationCase& c, std::ostream* os) { *os << c.name; }

class MigrationTest : public StoreTest, public ::testing::WithParamInterface<MigrationCase> {};

TEST_P(MigrationTest, ListingAfterOpenAndMigrate) {
  const auto& c = GetParam();
  c.arrange(*this, app_dir(), db_file());
  auto listed = load_local_cases(platform_);
  if (c.error_prefix == nullptr) {
    ASSERT_TRUE(listed.ok()) << listed.error();
    EXPECT_TRUE(listed->empty());
    RawDb db(db_file());
    expect_current_schema(db);
  } else {
    ASSERT_FALSE(listed.ok());
    EXPECT_TRUE(starts_with(listed.error(), c.error_prefix)) << listed.error();
    EXPECT_GT(listed.error().size(), std::string(c.error_prefix).size()) << "the cause is missing";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, MigrationTest,
    ::testing::Values(
        MigrationCase{"FirstRun", [](StoreTest&, const fs::path&, const fs::path&) {}, nullptr},
        MigrationCase{"EmptyFile",
                      [](StoreTest&, const fs::path& dir, const fs::path& file) {
                        fs::create_directories(dir);
                        write_file(file, "");
                      },
                      nullptr},
        MigrationCase{"AllColumnsAtVersion0",
                      [](StoreTest&, const fs::path& dir, const fs::path& file) {
                        fs::create_directories(dir);
                        RawDb db(file);
                        db.exec(std::string(kLegacyTable).replace(std::string(kLegacyTable).size() - 1, 1,
                                                                  ", cloud_case_id TEXT, sync_status TEXT NOT NULL "
                                                                  "DEFAULT 'pending')"));
                        db.exec("CREATE INDEX cases_latest_modified_idx ON cases(latest_modified DESC)");
                      },
                      nullptr},
        MigrationCase{"JunkFile",
                      [](StoreTest&, const fs::path& dir, const fs::path& file) {
                        fs::create_directories(dir);
                        write_file(file, std::string(4096, 'J') + "这不是数据库");
                      },
                      "读取本地数据库版本失败："},
        MigrationCase{"FileIsAFolder",
                      [](StoreTest&, const fs::path&, const fs::path& file) { fs::create_directories(file); },
                      "无法打开本地案件数据库："},
        MigrationCase{"AppDataBelowARegularFile",
                      [](StoreTest& t, const fs::path&, const fs::path&) {
                        write_file(t.tmp_ / "plain", "x");
                        t.env_.set("XDG_DATA_HOME", (t.tmp_ / "plain" / "data").string());
                      },
                      "无法创建应用数据目录："},
        MigrationCase{"CasesIsAView",
                      [](StoreTest&, const fs::path& dir, const fs::path& file) {
                        fs::create_directories(dir);
                        RawDb(file).exec("CREATE VIEW cases AS SELECT 1 AS latest_modified");
                      },
                      "初始化本地案件数据库失败："}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreTest, FirstRunCreatesAPrivateFolder) {
  ASSERT_TRUE(load_local_cases(platform_).ok());
  struct stat st {};
  ASSERT_EQ(::stat(app_dir().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(fs::is_regular_file(db_file()));
}

TEST_F(StoreTest, LegacyTableGetsTheNewColumnsAndKeepsItsRows) {
  {
    RawDb db = prepared_db();
    db.exec(kLegacyTable);
    db.exec("INSERT INTO cases VALUES ('a', '甲案', '原告代理', '一审', '/cases/甲', 4, 1700000100, 1600000000)");
    db.exec("INSERT INTO cases VALUES ('b', '乙案', '被告代理', '二审', '/cases/乙', 2, NULL, 1600000050)");
  }
  auto listed = load_local_cases(platform_);
  ASSERT_TRUE(listed.ok()) << listed.error();
  ASSERT_EQ(listed->size(), 2u);
  EXPECT_EQ((*listed)[0].id, "a");
  EXPECT_EQ((*listed)[0].name, "甲案");
  EXPECT_EQ((*listed)[0].latestModified, std::optional<std::uint64_t>(1700000100));
  EXPECT_EQ((*listed)[1].id, "b");
  EXPECT_EQ((*listed)[1].latestModified, std::nullopt);
  for (const auto& c : *listed) {
    EXPECT_EQ(c.cloudCaseId, std::nullopt);
    EXPECT_EQ(c.syncStatus, "pending");
  }
  RawDb db(db_file());
  expect_current_schema(db);
}

TEST_F(StoreTest, VersionOneRunsNoSchemaStatement) {
  // A current file is trusted as it is: not even the table is created.
  prepared_db().exec("PRAGMA user_version = 1");
  auto listed = load_local_cases(platform_);
  ASSERT_FALSE(listed.ok());
  EXPECT_TRUE(starts_with(listed.error(), "读取案件列表失败：")) << listed.error();
  RawDb db(db_file());
  EXPECT_EQ(db.value("SELECT count(*) FROM sqlite_master"), "0");
  EXPECT_EQ(db.value("PRAGMA user_version"), "1");
}

TEST_F(StoreTest, VersionAboveOneIsAccepted) {
  {
    RawDb db = prepared_db();
    db.exec(kLegacyTable);
    db.exec("PRAGMA user_version = 7");
  }
  // The eight old columns stay; the listing then fails on the missing ones, and nothing is altered.
  auto listed = load_local_cases(platform_);
  ASSERT_FALSE(listed.ok());
  EXPECT_TRUE(starts_with(listed.error(), "读取案件列表失败：")) << listed.error();
  RawDb db(db_file());
  EXPECT_EQ(db.value("PRAGMA user_version"), "7");
  EXPECT_EQ(db.value("SELECT count(*) FROM pragma_table_info('cases')"), "8");
}

// Every operation opens the file itself, so each reports the folder failure.
TEST_F(StoreTest, EveryOperationReportsTheFolderFailure) {
  write_file(tmp_ / "plain", "x");
  env_.set("XDG_DATA_HOME", (tmp_ / "plain" / "data").string());
  std::vector<std::string> errors = {
      load_local_cases(platform_).error(),
      import_case_candidates(platform_, {candidate("a", "/cases/a")}).error(),
      update_case_record(platform_, "a", "新名", std::nullopt).error(),
      remove_local_case(platform_, "a").error(),
      store_cloud_bindings(platform_, {{"a", "m-1"}}).error(),
  };
  for (const auto& e : errors) EXPECT_TRUE(starts_with(e, "无法创建应用数据目录：")) << e;
}

// A migration interrupted by a lock leaves version 0 and is simply run again by the next operation.
TEST_F(StoreTest, MigrationBlockedByAReaderIsRetriedLater) {
  RawDb reader = prepared_db();
  reader.exec(kLegacyTable);
  reader.exec("CREATE INDEX cases_latest_modified_idx ON cases(latest_modified DESC)");
  reader.exec("INSERT INTO cases VALUES ('a', '甲案', '原告代理', '一审', '/cases/甲', 4, NULL, 1600000000)");
  reader.exec("BEGIN");
  reader.value("SELECT count(*) FROM cases");  // holds the shared lock until COMMIT

  auto blocked = load_local_cases(platform_);
  ASSERT_FALSE(blocked.ok());
  EXPECT_EQ(blocked.error(), "迁移本地数据库失败：database is locked");

  reader.exec("COMMIT");
  EXPECT_EQ(reader.value("PRAGMA user_version"), "0");
  auto listed = load_local_cases(platform_);
  ASSERT_TRUE(listed.ok()) << listed.error();
  ASSERT_EQ(listed->size(), 1u);
  EXPECT_EQ((*listed)[0].syncStatus, "pending");
  RawDb db(db_file());
  expect_current_schema(db);
}

}  // namespace
}  // namespace vemo::testing
