#include "store/registry.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <limits>
#include <unordered_set>

#include "store/case_db.h"

namespace vemo {
namespace {

constexpr char kListSql[] =
    "SELECT id, name, role, stage, source_path, file_count, latest_modified, created_at, cloud_case_id, "
    "sync_status FROM cases ORDER BY COALESCE(latest_modified, created_at) DESC";
constexpr char kExistsSql[] = "SELECT EXISTS(SELECT 1 FROM cases WHERE source_path = ?1)";
constexpr char kUpsertSql[] =
    "INSERT INTO cases (id, name, role, stage, source_path, file_count, latest_modified, created_at) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8) "
    "ON CONFLICT(source_path) DO UPDATE SET file_count = excluded.file_count, "
    "latest_modified = excluded.latest_modified";
constexpr char kUpdateSql[] = "UPDATE cases SET name = COALESCE(?1, name), stage = COALESCE(?2, stage) WHERE id = ?3";
constexpr char kDeleteSql[] = "DELETE FROM cases WHERE id = ?1";
constexpr char kBindSql[] = "UPDATE cases SET cloud_case_id = ?1, sync_status = 'synced' WHERE id = ?2";

// Column names of the list statement, for the reasons of a failed conversion.
constexpr const char* kColumns[] = {"id",         "name",       "role",          "stage",         "source_path",
                                    "file_count", "latest_modified", "created_at", "cloud_case_id", "sync_status"};

std::int64_t now_seconds() {
  auto secs = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
  return secs.count() < 0 ? 0 : secs.count();
}

std::string wrong_class(int column, const char* expected, int actual) {
  return std::string("列 ") + kColumns[column] + " 应为" + expected + "，实际为 " + sql::storage_class_name(actual);
}

Result<std::string> text_column(const sql::Statement& row, int column) {
  int type = row.column_type(column);
  if (type != SQLITE_TEXT) return fail(wrong_class(column, "文本", type));
  return row.column_text(column);
}

Result<std::optional<std::string>> optional_text_column(const sql::Statement& row, int column) {
  if (row.column_type(column) == SQLITE_NULL) return std::optional<std::string>();
  auto text = text_column(row, column);
  if (!text) return text.failure();
  return std::optional<std::string>(std::move(*text));
}

// Negative values read as 0: the records carry unsigned figures.
Result<std::uint64_t> integer_column(const sql::Statement& row, int column) {
  int type = row.column_type(column);
  if (type != SQLITE_INTEGER) return fail(wrong_class(column, "整数", type));
  std::int64_t v = row.column_int64(column);
  return v < 0 ? std::uint64_t{0} : static_cast<std::uint64_t>(v);
}

Result<std::optional<std::uint64_t>> optional_integer_column(const sql::Statement& row, int column) {
  if (row.column_type(column) == SQLITE_NULL) return std::optional<std::uint64_t>();
  auto v = integer_column(row, column);
  if (!v) return v.failure();
  return std::optional<std::uint64_t>(*v);
}

// The registry stores figures as SQLite's signed 64-bit integers; a larger one is refused, never
// stored in another type.
Result<std::int64_t> to_stored_integer(std::uint64_t value, const char* field) {
  if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
    return fail(std::string(field) + " 的值 " + std::to_string(value) + " 超出数据库整数范围");
  }
  return static_cast<std::int64_t>(value);
}

Result<void> bind_upsert(sql::Statement& upsert, const CaseCandidate& c, std::int64_t now) {
  auto file_count = to_stored_integer(c.fileCount, "fileCount");
  if (!file_count) return file_count.failure();
  std::optional<std::int64_t> latest;
  if (c.latestModified) {
    auto v = to_stored_integer(*c.latestModified, "latestModified");
    if (!v) return v.failure();
    latest = *v;
  }
  for (auto r : {upsert.bind(1, c.id), upsert.bind(2, c.suggestedName), upsert.bind(3, c.role),
                 upsert.bind(4, c.stage), upsert.bind(5, c.sourcePath), upsert.bind(6, *file_count),
                 latest ? upsert.bind(7, *latest) : upsert.bind_null(7), upsert.bind(8, now)}) {
    if (!r) return r;
  }
  return {};
}

// The listing's reply is written into one buffer reserved up front. Growing it by doubling copied it
// each time and, worse, touched fresh pages each time: a third of the listing's time. Reserved pages that
// are never written cost nothing, so the reservation is generous: twice the registry file, which holds
// every text once in the table and the ids and paths again in their indexes.
std::size_t reply_reservation(sql::Connection& db) {
  constexpr std::size_t kMinimum = 4096;
  const char* file = sqlite3_db_filename(db.handle(), "main");
  std::error_code ec;
  const auto size = file ? std::filesystem::file_size(file, ec) : 0;
  return ec ? kMinimum : std::max<std::size_t>(kMinimum, 2 * size);
}

// Runs the list statement and hands each converted row to `visit`, in the statement's order. The first
// failure ends the listing: no partial list is ever answered.
template <class Visit>
Result<void> for_each_local_case(sql::Connection& db, Visit&& visit) {
  auto stmt = db.prepare(kListSql);
  if (!stmt) return fail("读取案件列表失败：" + stmt.error());
  if (int n = stmt->parameter_count(); n != 0) {
    return fail("查询案件列表失败：语句需要 " + std::to_string(n) + " 个参数");
  }
  for (;;) {
    auto row = stmt->step();
    if (!row) return fail("解析案件列表失败：" + row.error());
    if (!*row) return {};
    auto c = read_local_case_row(*stmt);
    if (!c) return fail("解析案件列表失败：" + c.error());
    visit(std::move(*c));
  }
}

}  // namespace

Result<LocalCase> read_local_case_row(const sql::Statement& row) {
  LocalCase c;
  std::string* texts[] = {&c.id, &c.name, &c.role, &c.stage, &c.sourcePath};
  for (int i = 0; i < 5; ++i) {
    auto v = text_column(row, i);
    if (!v) return v.failure();
    *texts[i] = std::move(*v);
  }
  auto file_count = integer_column(row, 5);
  if (!file_count) return file_count.failure();
  c.fileCount = *file_count;
  auto latest = optional_integer_column(row, 6);
  if (!latest) return latest.failure();
  c.latestModified = *latest;
  auto created = integer_column(row, 7);
  if (!created) return created.failure();
  c.createdAt = *created;
  auto cloud = optional_text_column(row, 8);
  if (!cloud) return cloud.failure();
  c.cloudCaseId = std::move(*cloud);
  auto sync = text_column(row, 9);
  if (!sync) return sync.failure();
  c.syncStatus = std::move(*sync);
  return c;
}

Result<std::vector<LocalCase>> query_local_cases(sql::Connection& db) {
  std::vector<LocalCase> cases;
  auto listed = for_each_local_case(db, [&cases](LocalCase&& c) { cases.push_back(std::move(c)); });
  if (!listed) return listed.failure();
  return cases;
}

std::vector<CaseCandidate> selected_candidates(const std::vector<CaseCandidate>& candidates) {
  std::vector<CaseCandidate> out;
  for (const auto& c : candidates) {
    if (c.selected) out.push_back(c);
  }
  return out;
}

std::vector<std::string> candidate_source_paths(const std::vector<CaseCandidate>& selected) {
  std::vector<std::string> paths;
  paths.reserve(selected.size());
  for (const auto& c : selected) paths.push_back(c.sourcePath);
  return paths;
}

std::vector<LocalCase> keep_cases_with_paths(std::vector<LocalCase> cases, const std::vector<std::string>& paths) {
  std::unordered_set<std::string> wanted(paths.begin(), paths.end());
  std::vector<LocalCase> kept;
  for (auto& c : cases) {
    if (wanted.count(c.sourcePath)) kept.push_back(std::move(c));
  }
  return kept;
}

Result<std::vector<LocalCase>> load_local_cases(const Platform& platform) {
  auto db = open_migrated_case_db(platform);
  if (!db) return db.failure();
  return query_local_cases(*db);
}

Result<std::string> load_local_cases_json(const Platform& platform) {
  auto db = open_migrated_case_db(platform);
  if (!db) return db.failure();
  std::string text = "[";
  text.reserve(reply_reservation(*db));
  auto listed = for_each_local_case(*db, [&text](LocalCase&& c) {
    if (text.size() > 1) text.push_back(',');
    append_json(text, c);
  });
  if (!listed) return listed.failure();
  text.push_back(']');
  return text;
}

Result<CreateCasesResult> import_case_candidates(const Platform& platform,
                                                 const std::vector<CaseCandidate>& candidates) {
  auto db = open_migrated_case_db(platform);
  if (!db) return db.failure();
  auto tx = sql::Transaction::begin(*db);
  if (!tx) return fail("无法开始本地事务：" + tx.error());

  std::vector<CaseCandidate> selected = selected_candidates(candidates);
  CreateCasesResult result;
  result.skipped = candidates.size() - selected.size();

  auto exists = db->prepare(kExistsSql);
  if (!exists) return fail("检查案件索引失败：" + exists.error());
  auto upsert = db->prepare(kUpsertSql);
  if (!upsert) return fail("写入案件索引失败：" + upsert.error());

  for (const auto& c : selected) {
    exists->reset();
    if (auto r = exists->bind(1, c.sourcePath); !r) return fail("检查案件索引失败：" + r.error());
    auto row = exists->step();
    if (!row) return fail("检查案件索引失败：" + row.error());
    if (!*row || exists->column_type(0) != SQLITE_INTEGER) return fail("检查案件索引失败：查询没有返回结果");
    bool known = exists->column_int64(0) != 0;
    exists->reset();

    upsert->reset();
    if (auto r = bind_upsert(*upsert, c, now_seconds()); !r) return fail("写入案件索引失败：" + r.error());
    if (auto r = upsert->step(); !r) return fail("写入案件索引失败：" + r.error());

    ++(known ? result.updated : result.created);
  }

  // The listing is read before the commit: the import either registers and reports its registrations,
  // or rolls back and fails. Committing first would leave rows behind a reported failure.
  auto listed = query_local_cases(*db);
  if (!listed) return listed.failure();
  result.cases = keep_cases_with_paths(std::move(*listed), candidate_source_paths(selected));

  if (auto r = tx->commit(); !r) return fail("保存案件索引失败：" + r.error());
  return result;
}

Result<void> update_case_record(const Platform& platform, const std::string& id,
                                const std::optional<std::string>& name, const std::optional<std::string>& stage) {
  auto db = open_migrated_case_db(platform);
  if (!db) return db.failure();
  auto stmt = db->prepare(kUpdateSql);
  if (!stmt) return fail("更新本地案件失败：" + stmt.error());
  for (auto r : {name ? stmt->bind(1, *name) : stmt->bind_null(1), stage ? stmt->bind(2, *stage) : stmt->bind_null(2),
                 stmt->bind(3, id)}) {
    if (!r) return fail("更新本地案件失败：" + r.error());
  }
  if (auto r = stmt->step(); !r) return fail("更新本地案件失败：" + r.error());
  if (db->changes() == 0) return fail("本地案件不存在");
  return {};
}

Result<void> remove_local_case(const Platform& platform, const std::string& id) {
  auto db = open_migrated_case_db(platform);
  if (!db) return db.failure();
  auto stmt = db->prepare(kDeleteSql);
  if (!stmt) return fail("移除本地案件失败：" + stmt.error());
  if (auto r = stmt->bind(1, id); !r) return fail("移除本地案件失败：" + r.error());
  if (auto r = stmt->step(); !r) return fail("移除本地案件失败：" + r.error());
  return {};
}

Result<void> store_cloud_bindings(const Platform& platform, const std::vector<CloudCaseBinding>& bindings) {
  auto db = open_migrated_case_db(platform);
  if (!db) return db.failure();
  auto tx = sql::Transaction::begin(*db);
  if (!tx) return fail("无法开始同步事务：" + tx.error());
  auto stmt = db->prepare(kBindSql);
  if (!stmt) return fail("保存云端案件编号失败：" + stmt.error());

  std::uint64_t unmatched = 0;
  for (const auto& b : bindings) {
    stmt->reset();
    for (auto r : {stmt->bind(1, b.cloudCaseId), stmt->bind(2, b.localCaseId)}) {
      if (!r) return fail("保存云端案件编号失败：" + r.error());
    }
    if (auto r = stmt->step(); !r) return fail("保存云端案件编号失败：" + r.error());
    if (db->changes() == 0) ++unmatched;
  }
  if (auto r = tx->commit(); !r) return fail("保存同步状态失败：" + r.error());
  if (unmatched > 0) {
    return fail("有 " + std::to_string(unmatched) + " 条云端绑定未命中本地案件（可能已被删除），重新导入同一文件夹可补齐");
  }
  return {};
}

}  // namespace vemo
