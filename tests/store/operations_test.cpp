// Listing, import, update, remove and binding on the registry file.

#include <limits>

#include "store/registry.h"
#include "store_fixture.h"

namespace vemo::testing {
namespace {

namespace fs = std::filesystem;
using Rows = std::vector<std::vector<std::string>>;

std::vector<std::string> ids_of(const std::vector<LocalCase>& cases) {
  std::vector<std::string> ids;
  for (const auto& c : cases) ids.push_back(c.id);
  return ids;
}

// ---- import ----

TEST_F(StoreTest, ImportRegistersSelectedCandidatesOnly) {
  std::int64_t before = unix_now();
  auto result = import_case_candidates(platform_, {candidate("id-a", "/cases/甲", "甲案", true, 5, 200),
                                                   candidate("id-b", "/cases/乙", "乙案", false, 1, 900),
                                                   candidate("id-c", "/cases/丙", "丙案", true, 7, 300)});
  std::int64_t after = unix_now();
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(result->created, 2u);
  EXPECT_EQ(result->updated, 0u);
  EXPECT_EQ(result->skipped, 1u);
  // Listing order: newest first.
  ASSERT_EQ(ids_of(result->cases), (std::vector<std::string>{"id-c", "id-a"}));
  const LocalCase& a = result->cases[1];
  EXPECT_EQ(a.name, "甲案");
  EXPECT_EQ(a.role, "原告代理");
  EXPECT_EQ(a.stage, "一审");
  EXPECT_EQ(a.sourcePath, "/cases/甲");
  EXPECT_EQ(a.fileCount, 5u);
  EXPECT_EQ(a.latestModified, std::optional<std::uint64_t>(200));
  EXPECT_GE(static_cast<std::int64_t>(a.createdAt), before);
  EXPECT_LE(static_cast<std::int64_t>(a.createdAt), after);
  EXPECT_EQ(a.cloudCaseId, std::nullopt);
  EXPECT_EQ(a.syncStatus, "pending");
  RawDb db(db_file());
  EXPECT_EQ(db.column("SELECT source_path FROM cases ORDER BY source_path"),
            (std::vector<std::string>{"/cases/丙", "/cases/甲"}));
}

TEST_F(StoreTest, ReimportRefreshesOnlyCountsAndTimes) {
  ASSERT_TRUE(import_case_candidates(platform_, {candidate("id-a", "/cases/甲", "甲案", true, 5, 200),
                                                 candidate("id-c", "/cases/丙", "丙案", true, 7, 300)})
                  .ok());
  ASSERT_TRUE(store_cloud_bindings(platform_, {{"id-a", "m-1"}}).ok());
  RawDb(db_file()).exec("UPDATE cases SET created_at = 1000");

  auto again = candidate("new-a", "/cases/甲", "改名", true, 9, std::nullopt);
  again.role = "被告代理";
  again.stage = "执行";
  auto result = import_case_candidates(platform_, {again, candidate("new-c", "/cases/丙", "也改名", true, 8, 400)});
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(result->created, 0u);
  EXPECT_EQ(result->updated, 2u);
  EXPECT_EQ(result->skipped, 0u);
  RawDb db(db_file());
  EXPECT_EQ(db.rows("SELECT id, name, role, stage, file_count, latest_modified, created_at, "
                    "COALESCE(cloud_case_id, 'NULL'), sync_status FROM cases ORDER BY id"),
            (Rows{{"id-a", "甲案", "原告代理", "一审", "9", "NULL", "1000", "m-1", "synced"},
                  {"id-c", "丙案", "原告代理", "一审", "8", "400", "1000", "NULL", "pending"}}));
  EXPECT_EQ(ids_of(result->cases), (std::vector<std::string>{"id-a", "id-c"}));  // 1000 (created) vs 400
}

TEST_F(StoreTest, SamePathTwiceInOneImportIsCreatedThenUpdated) {
  auto result = import_case_candidates(platform_, {candidate("first", "/cases/甲", "甲案", true, 1),
                                                   candidate("second", "/cases/甲", "别名", true, 2)});
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(result->created, 1u);
  EXPECT_EQ(result->updated, 1u);
  ASSERT_EQ(result->cases.size(), 1u);
  EXPECT_EQ(result->cases[0].id, "first");
  EXPECT_EQ(result->cases[0].name, "甲案");
  EXPECT_EQ(result->cases[0].fileCount, 2u);
}

TEST_F(StoreTest, PathsAreComparedByteForByte) {
  auto result = import_case_candidates(platform_, {candidate("1", "/cases/甲"), candidate("2", "/cases/甲/"),
                                                   candidate("3", "/cases/./甲"), candidate("4", "/Cases/甲")});
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(result->created, 4u);
  EXPECT_EQ(result->cases.size(), 4u);
}

TEST_F(StoreTest, IdCollisionRollsTheWholeImportBack) {
  ASSERT_TRUE(import_case_candidates(platform_, {candidate("taken", "/cases/甲")}).ok());
  auto result =
      import_case_candidates(platform_, {candidate("fresh", "/cases/乙"), candidate("taken", "/cases/丙")});
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), "写入案件索引失败：UNIQUE constraint failed: cases.id");
  EXPECT_EQ(RawDb(db_file()).column("SELECT id FROM cases"), std::vector<std::string>{"taken"});
}

TEST_F(StoreTest, ImportWithoutSelectionChangesNothing) {
  ASSERT_TRUE(import_case_candidates(platform_, {candidate("a", "/cases/甲", "甲案", true, 5)}).ok());
  auto result = import_case_candidates(
      platform_, {candidate("b", "/cases/乙", "乙", false), candidate("a2", "/cases/甲", "甲", false, 99)});
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(result->created, 0u);
  EXPECT_EQ(result->updated, 0u);
  EXPECT_EQ(result->skipped, 2u);
  EXPECT_TRUE(result->cases.empty());
  EXPECT_EQ(RawDb(db_file()).rows("SELECT id, file_count FROM cases"), (Rows{{"a", "5"}}));
  auto empty = import_case_candidates(platform_, {});
  ASSERT_TRUE(empty.ok()) << empty.error();
  EXPECT_EQ(empty->skipped, 0u);
}

TEST_F(StoreTest, ResultHoldsOnlyTheImportedFolders) {
  ASSERT_TRUE(import_case_candidates(platform_, {candidate("old", "/cases/旧", "旧", true, 1, 999)}).ok());
  auto result = import_case_candidates(platform_, {candidate("n1", "/cases/一", "一", true, 1, 100),
                                                   candidate("n2", "/cases/二", "二", true, 1, 500)});
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(ids_of(result->cases), (std::vector<std::string>{"n2", "n1"}));
}

struct FigureCase {
  const char* name;
  std::uint64_t file_count;
  std::optional<std::uint64_t> latest;
  bool stored;
};
void PrintTo(const FigureCase& c, std::ostream* os) { *os << c.name; }

class ImportFigureTest : public StoreTest, public ::testing::WithParamInterface<FigureCase> {};

constexpr std::uint64_t kInt64Max = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());

// SQLite integers are signed 64-bit: a larger figure is refused, never stored as another type.
TEST_P(ImportFigureTest, FiguresMustFitTheDatabaseInteger) {
  const auto& c = GetParam();
  auto result = import_case_candidates(
      platform_, {candidate("ok", "/cases/甲"), candidate("big", "/cases/乙", "乙", true, c.file_count, c.latest)});
  RawDb db(db_file());
  if (c.stored) {
    ASSERT_TRUE(result.ok()) << result.error();
    auto listed = load_local_cases(platform_);
    ASSERT_TRUE(listed.ok()) << listed.error();
    EXPECT_EQ(listed->front().fileCount, c.file_count);
    EXPECT_EQ(listed->front().latestModified, c.latest);
  } else {
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(starts_with(result.error(), "写入案件索引失败：")) << result.error();
    EXPECT_EQ(db.value("SELECT count(*) FROM cases"), "0");
  }
}

INSTANTIATE_TEST_SUITE_P(Figures, ImportFigureTest,
                         ::testing::Values(FigureCase{"Largest", kInt64Max, kInt64Max, true},
                                           FigureCase{"FileCountTooLarge", kInt64Max + 1, 5, false},
                                           FigureCase{"LatestTooLarge", 5, std::numeric_limits<std::uint64_t>::max(),
                                                      false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The listing is part of the import: when it fails, nothing of the import stays behind.
TEST_F(StoreTest, ImportWhoseListingFailsIsRolledBack) {
  ASSERT_TRUE(load_local_cases(platform_).ok());
  RawDb(db_file()).exec("INSERT INTO cases VALUES ('bad', '坏', 'r', 's', '/cases/坏', 1.5, NULL, 1, NULL, 'pending')");
  auto result = import_case_candidates(platform_, {candidate("new", "/cases/新")});
  ASSERT_FALSE(result.ok());
  EXPECT_TRUE(starts_with(result.error(), "解析案件列表失败：")) << result.error();
  EXPECT_EQ(RawDb(db_file()).column("SELECT id FROM cases"), std::vector<std::string>{"bad"});
}

TEST_F(StoreTest, ImportWhoseCommitFailsIsRolledBack) {
  ASSERT_TRUE(load_local_cases(platform_).ok());
  RawDb reader(db_file());
  reader.exec("BEGIN");
  reader.value("SELECT count(*) FROM cases");  // a reader that outlasts the busy timeout
  auto result = import_case_candidates(platform_, {candidate("new", "/cases/新")});
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), "保存案件索引失败：database is locked");
  reader.exec("COMMIT");
  EXPECT_EQ(reader.value("SELECT count(*) FROM cases"), "0");
  EXPECT_TRUE(import_case_candidates(platform_, {candidate("new", "/cases/新")}).ok());
}

// ---- update ----

struct UpdateCase {
  const char* name;
  std::optional<std::string> new_name;
  std::optional<std::string> new_stage;
  const char* stored_name;
  const char* stored_stage;
};
void PrintTo(const UpdateCase& c, std::ostream* os) { *os << c.name; }

class UpdateTest : public StoreTest, public ::testing::WithParamInterface<UpdateCase> {};

TEST_P(UpdateTest, StoresWhatIsGivenAndKeepsTheRest) {
  const auto& c = GetParam();
  ASSERT_TRUE(import_case_candidates(platform_, {candidate("a", "/cases/甲", "甲案"), candidate("b", "/cases/乙", "乙案")})
                  .ok());
  auto r = update_case_record(platform_, "a", c.new_name, c.new_stage);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(RawDb(db_file()).rows("SELECT id, name, role, stage FROM cases ORDER BY id"),
            (Rows{{"a", c.stored_name, "原告代理", c.stored_stage}, {"b", "乙案", "原告代理", "一审"}}));
}

INSTANTIATE_TEST_SUITE_P(
    Updates, UpdateTest,
    ::testing::Values(UpdateCase{"Nothing", std::nullopt, std::nullopt, "甲案", "一审"},
                      UpdateCase{"NameOnlyUntrimmed", "  新名 ", std::nullopt, "  新名 ", "一审"},
                      UpdateCase{"EmptyName", "", std::nullopt, "", "一审"},
                      UpdateCase{"StageOnly", std::nullopt, "二审", "甲案", "二审"},
                      UpdateCase{"Both", "新名", "", "新名", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreTest, UpdateOfUnknownIdFails) {
  ASSERT_TRUE(import_case_candidates(platform_, {candidate("a", "/cases/甲", "甲案")}).ok());
  for (auto name : {std::optional<std::string>("新名"), std::optional<std::string>()}) {
    auto r = update_case_record(platform_, "missing", name, std::nullopt);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), "本地案件不存在");
  }
  EXPECT_EQ(RawDb(db_file()).value("SELECT name FROM cases"), "甲案");
}

// ---- remove ----

TEST_F(StoreTest, RemoveDeletesOneRowAndIgnoresUnknownIds) {
  ASSERT_TRUE(import_case_candidates(platform_, {candidate("a", "/cases/甲"), candidate("b", "/cases/乙")}).ok());
  EXPECT_TRUE(remove_local_case(platform_, "a").ok());
  EXPECT_TRUE(remove_local_case(platform_, "a").ok());
  EXPECT_TRUE(remove_local_case(platform_, "never").ok());
  EXPECT_EQ(RawDb(db_file()).column("SELECT id FROM cases"), std::vector<std::string>{"b"});
}

// ---- bind ----

TEST_F(StoreTest, BindKeepsMatchedBindingsAndCountsTheOthers) {
  ASSERT_TRUE(import_case_candidates(platform_, {candidate("a", "/cases/甲"), candidate("b", "/cases/乙"),
                                                 candidate("c", "/cases/丙")})
                  .ok());
  ASSERT_TRUE(remove_local_case(platform_, "b").ok());
  auto r = store_cloud_bindings(platform_, {{"a", "m-a"}, {"b", "m-b"}, {"c", "m-c"}});
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "有 1 条云端绑定未命中本地案件（可能已被删除），重新导入同一文件夹可补齐");
  EXPECT_EQ(RawDb(db_file()).rows("SELECT id, cloud_case_id, sync_status FROM cases ORDER BY id"),
            (Rows{{"a", "m-a", "synced"}, {"c", "m-c", "synced"}}));

  auto none = store_cloud_bindings(platform_, {{"x", "1"}, {"y", "2"}});
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(none.error(), "有 2 条云端绑定未命中本地案件（可能已被删除），重新导入同一文件夹可补齐");
}

TEST_F(StoreTest, BindAgainOverwritesTheCloudIdAndStaysSynced) {
  ASSERT_TRUE(import_case_candidates(platform_, {candidate("a", "/cases/甲")}).ok());
  ASSERT_TRUE(store_cloud_bindings(platform_, {{"a", "m-1"}}).ok());
  ASSERT_TRUE(store_cloud_bindings(platform_, {{"a", "m-2"}}).ok());
  ASSERT_TRUE(store_cloud_bindings(platform_, {}).ok());
  auto listed = load_local_cases(platform_);
  ASSERT_TRUE(listed.ok()) << listed.error();
  EXPECT_EQ(listed->at(0).cloudCaseId, std::optional<std::string>("m-2"));
  EXPECT_EQ(listed->at(0).syncStatus, "synced");
}

TEST_F(StoreTest, BindStatementFailureStoresNoBindingOfTheCall) {
  ASSERT_TRUE(import_case_candidates(platform_, {candidate("a", "/cases/甲"), candidate("b", "/cases/乙")}).ok());
  RawDb(db_file()).exec(
      "CREATE TRIGGER refuse BEFORE UPDATE ON cases WHEN NEW.cloud_case_id = 'bad' "
      "BEGIN SELECT RAISE(ABORT, 'refused by test'); END");
  auto r = store_cloud_bindings(platform_, {{"a", "m-a"}, {"b", "bad"}});
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "保存云端案件编号失败：refused by test");
  EXPECT_EQ(RawDb(db_file()).value("SELECT count(*) FROM cases WHERE cloud_case_id IS NOT NULL"), "0");
}

// ---- listing ----

TEST_F(StoreTest, ListingOrdersByNewestTimeFallingBackToCreation) {
  ASSERT_TRUE(load_local_cases(platform_).ok());
  RawDb(db_file()).exec(
      "INSERT INTO cases (id, name, role, stage, source_path, file_count, latest_modified, created_at) VALUES "
      "('c', 'n', 'r', 's', '/c', 1, 100, 50), ('b', 'n', 'r', 's', '/b', 1, NULL, 200), "
      "('a', 'n', 'r', 's', '/a', 1, 300, 10), ('d', 'n', 'r', 's', '/d', 1, NULL, 400)");
  auto listed = load_local_cases(platform_);
  ASSERT_TRUE(listed.ok()) << listed.error();
  EXPECT_EQ(ids_of(*listed), (std::vector<std::string>{"d", "a", "b", "c"}));
}

TEST_F(StoreTest, NegativeIntegersListAsZero) {
  ASSERT_TRUE(load_local_cases(platform_).ok());
  RawDb(db_file()).exec("INSERT INTO cases VALUES ('a', 'n', 'r', 's', '/a', -5, -1, -7, 'm', 'synced')");
  auto listed = load_local_cases(platform_);
  ASSERT_TRUE(listed.ok()) << listed.error();
  ASSERT_EQ(listed->size(), 1u);
  EXPECT_EQ(listed->at(0).fileCount, 0u);
  EXPECT_EQ(listed->at(0).latestModified, std::optional<std::uint64_t>(0));
  EXPECT_EQ(listed->at(0).createdAt, 0u);
  EXPECT_EQ(listed->at(0).cloudCaseId, std::optional<std::string>("m"));
}

struct BadValueCase {
  const char* column;
  const char* literal;  // an SQL value of a storage class the column must not hold
};
void PrintTo(const BadValueCase& c, std::ostream* os) { *os << c.column << '=' << c.literal; }

class BadValueTest : public StoreTest, public ::testing::WithParamInterface<BadValueCase> {};

// SQLite would convert such values silently; the listing refuses them instead, as a whole.
TEST_P(BadValueTest, FailsTheWholeListing) {
  const auto& c = GetParam();
  ASSERT_TRUE(import_case_candidates(platform_, {candidate("good", "/cases/好")}).ok());
  RawDb(db_file()).exec("INSERT INTO cases VALUES ('bad', 'n', 'r', 's', '/bad', 1, 5, 5, NULL, 'pending')");
  RawDb(db_file()).exec(std::string("UPDATE cases SET ") + c.column + " = " + c.literal + " WHERE id = 'bad'");
  auto listed = load_local_cases(platform_);
  ASSERT_FALSE(listed.ok());
  EXPECT_TRUE(starts_with(listed.error(), "解析案件列表失败：")) << listed.error();
  EXPECT_NE(listed.error().find(c.column), std::string::npos) << listed.error();
}

INSTANTIATE_TEST_SUITE_P(Values, BadValueTest,
                         ::testing::Values(BadValueCase{"file_count", "1.5"}, BadValueCase{"file_count", "'many'"},
                                           BadValueCase{"latest_modified", "2.5"},
                                           BadValueCase{"created_at", "'yesterday'"},
                                           BadValueCase{"name", "x'e794b2'"}, BadValueCase{"source_path", "x'2f'"},
                                           BadValueCase{"cloud_case_id", "x'01'"},
                                           BadValueCase{"sync_status", "x'70'"}),
                         [](const auto& info) {
                           return std::string(info.param.column) + "_" + std::to_string(info.index);
                         });

}  // namespace
}  // namespace vemo::testing
