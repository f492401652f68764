#include "main/workbench/daily_report.h"

#include <vector>

#include "core/util.h"
#include "main/materials/analyses.h"
#include "main/deadlines/deadlines.h"
#include "main/workbench/live_content.h"

namespace vemo::cloud::main {

namespace {
const int64_t kDayMs = 86400000;
const int64_t kChinaOffsetMs = 8 * 3600000;

struct Item {
  std::string title;
  std::string status;
};

// The instant a China date begins, in ms since the epoch.
int64_t china_day_start(const std::string& date) { return *day_number(date) * kDayMs - kChinaOffsetMs; }

std::vector<Item> pending_tasks(Context& ctx, const std::string& tenant_id, const char* due_condition,
                                const std::string& date) {
  auto st = ctx.db.conn().query(std::string("SELECT json_extract(t.data, '$.title'), t.status FROM tasks t "
                                            "WHERE t.tenant_id = ? AND t.deleted_at IS NULL AND t.status = 'pending' "
                                            "AND t.due_at IS NOT NULL AND ") +
                                    due_condition + " AND" + live::kTaskInLiveContainer + "ORDER BY t.due_at, t.seq",
                                tenant_id, date);
  std::vector<Item> out;
  while (st.step()) out.push_back({st.is_null(0) ? std::string("任务") : st.text(0), st.text(1)});
  return out;
}

std::vector<Item> reminders_of_day(Context& ctx, const std::string& tenant_id, const std::string& date) {
  int64_t from = china_day_start(date);
  auto st = ctx.db.conn().query(
      std::string("SELECT json_extract(t.data, '$.title'), m.status FROM reminders m JOIN tasks t ON t.id = m.task_id "
                  "WHERE m.tenant_id = ? AND m.fire_at >= ? AND m.fire_at < ? AND t.deleted_at IS NULL AND") +
          live::kTaskInLiveContainer + "ORDER BY m.fire_at, m.seq",
      tenant_id, from, from + kDayMs);
  std::vector<Item> out;
  while (st.step()) out.push_back({st.is_null(0) ? std::string("任务") : st.text(0), st.text(1)});
  return out;
}

std::vector<Item> materials_of_day(Context& ctx, const std::string& tenant_id, const std::string& date) {
  int64_t from = china_day_start(date);
  auto st = ctx.db.conn().query(
      std::string("SELECT json_extract(r.data, '$.title'), json_extract(r.data, '$.fileId') FROM records r "
                  "WHERE r.tenant_id = ? AND r.kind = 'material' AND r.deleted_at IS NULL "
                  "AND r.created_at >= ? AND r.created_at < ? AND") +
          live::kFiledInLiveContainer + "ORDER BY r.seq",
      tenant_id, from, from + kDayMs);
  std::vector<Item> out;
  while (st.step()) {
    auto analysis = find_analysis(ctx, st.is_null(1) ? std::string() : st.text(1));
    out.push_back({st.is_null(0) ? std::string("材料") : st.text(0), analysis ? analysis->status : "awaiting_ocr"});
  }
  return out;
}

std::vector<Item> documents_in_progress(Context& ctx, const std::string& tenant_id) {
  auto st = ctx.db.conn().query(
      std::string("SELECT json_extract(r.data, '$.title'), json_extract(r.data, '$.status') FROM records r "
                  "WHERE r.tenant_id = ? AND r.kind = 'document' AND r.deleted_at IS NULL "
                  "AND COALESCE(json_extract(r.data, '$.status'), 'draft') != 'issued' AND") +
          live::kFiledInLiveContainer + "ORDER BY r.updated_at DESC, r.seq DESC",
      tenant_id);
  std::vector<Item> out;
  while (st.step()) {
    out.push_back({st.is_null(0) ? std::string("文书") : st.text(0), st.is_null(1) ? std::string("draft") : st.text(1)});
  }
  return out;
}

void section(std::string& text, const char* title, const std::vector<Item>& items) {
  text += std::string("【") + title + "】\n";
  if (items.empty()) text += "无\n";
  for (const auto& item : items) text += "- " + item.title + "（" + item.status + "）\n";
}
}  // namespace

json daily_report(Context& ctx, const std::string& tenant_id, const std::string& date) {
  auto today = pending_tasks(ctx, tenant_id, "t.due_at = ?", date);
  auto tomorrow = pending_tasks(ctx, tenant_id, "t.due_at = ?", add_days(date, 1));
  auto overdue = pending_tasks(ctx, tenant_id, "t.due_at < ?", date);
  auto reminders = reminders_of_day(ctx, tenant_id, date);
  auto materials = materials_of_day(ctx, tenant_id, date);
  auto documents = documents_in_progress(ctx, tenant_id);
  std::string text;
  section(text, "今日到期", today);
  section(text, "明日到期", tomorrow);
  section(text, "逾期未办", overdue);
  section(text, "今日提醒", reminders);
  section(text, "新增材料", materials);
  section(text, "在写文书", documents);
  text.pop_back();
  auto n = [](const std::vector<Item>& v) { return static_cast<int64_t>(v.size()); };
  return {{"date", date},
          {"title", date + " 办案日报：今日 " + std::to_string(today.size()) + " 项到期"},
          {"text", text},
          {"counts",
           {{"today", n(today)},
            {"tomorrow", n(tomorrow)},
            {"overdue", n(overdue)},
            {"reminders", n(reminders)},
            {"materials", n(materials)},
            {"documents", n(documents)}}}};
}

}  // namespace vemo::cloud::main
