#include "main/workbench/insights.h"

#include "core/util.h"
#include "main/workbench/live_content.h"

namespace vemo::cloud::main {

namespace {
const int64_t kDayMs = 86400000;
const int64_t kChinaOffsetMs = 8 * 3600000;

int64_t china_day_start(const std::string& date) { return *day_number(date) * kDayMs - kChinaOffsetMs; }

template <class... Args>
int64_t count(Context& ctx, const std::string& sql, const Args&... args) {
  auto st = ctx.db.conn().query(sql, args...);
  st.step();
  return st.integer(0);
}
}  // namespace

json insights(Context& ctx, const std::string& tenant_id, const std::string& from, const std::string& to,
              const std::string& today) {
  const int64_t start = china_day_start(from);
  const int64_t end = china_day_start(to) + kDayMs;
  Db& db = ctx.db.conn();

  int64_t matters = count(ctx, "SELECT count(*) FROM records WHERE tenant_id = ? AND kind = 'matter' AND deleted_at IS NULL",
                          tenant_id);
  const std::string tasks = std::string("SELECT count(*) FROM tasks t WHERE t.tenant_id = ? AND t.deleted_at IS NULL AND") +
                            live::kTaskInLiveContainer;
  int64_t done = count(ctx, tasks + "AND t.status = 'done' AND t.updated_at >= ? AND t.updated_at < ?", tenant_id, start, end);
  // Due within the period and before today: on `to` itself only when `to` is already past.
  int64_t overdue = count(ctx, tasks + "AND t.status = 'pending' AND t.due_at >= ? AND t.due_at <= ? AND t.due_at < ?",
                          tenant_id, from, to, today);

  // Amounts are yuan to the fen; summed as whole fen.
  auto st = db.query(std::string("SELECT "
                                 "COALESCE(SUM(CASE WHEN json_extract(r.data, '$.kind') = 'work_log' "
                                 "THEN json_extract(r.data, '$.minutes') END), 0), "
                                 "COALESCE(SUM(CASE WHEN json_extract(r.data, '$.kind') = 'fee' "
                                 "THEN CAST(round(json_extract(r.data, '$.amount') * 100) AS INTEGER) END), 0), "
                                 "COALESCE(SUM(CASE WHEN json_extract(r.data, '$.kind') = 'expense' "
                                 "THEN CAST(round(json_extract(r.data, '$.amount') * 100) AS INTEGER) END), 0) "
                                 "FROM records r WHERE r.tenant_id = ? AND r.kind = 'work_record' AND r.deleted_at IS NULL "
                                 "AND substr(json_extract(r.data, '$.occurredAt'), 1, 10) BETWEEN ? AND ? AND") +
                         live::kRecordInLiveContainer,
                     tenant_id, from, to);
  st.step();
  const int64_t minutes = st.integer(0);
  const double fees = static_cast<double>(st.integer(1)) / 100;
  const double expenses = static_cast<double>(st.integer(2)) / 100;

  const std::string documents = std::string("SELECT count(*) FROM records r WHERE r.tenant_id = ? AND r.kind = 'document' "
                                            "AND r.deleted_at IS NULL AND") +
                                live::kFiledInLiveContainer;
  int64_t created = count(ctx, documents + "AND r.created_at >= ? AND r.created_at < ?", tenant_id, start, end);
  int64_t issued = count(ctx, documents + "AND json_extract(r.data, '$.status') = 'issued' AND r.updated_at >= ? AND r.updated_at < ?",
                         tenant_id, start, end);
  return {{"matters", {{"total", matters}}},
          {"tasks", {{"done", done}, {"overdue", overdue}}},
          {"records", {{"minutes", minutes}, {"fees", fees}, {"expenses", expenses}}},
          {"documents", {{"created", created}, {"issued", issued}}}};
}

}  // namespace vemo::cloud::main
