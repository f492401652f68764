#include "main/tasks/reminders.h"

#include <cstdio>
#include <set>
#include <utility>

#include "iam/tenants.h"
#include "main/account/notifications.h"

namespace vemo::cloud::main {

namespace {
const int64_t kDayMs = 86400000;
const int64_t kHourMs = 3600000;
const int64_t kChinaOffsetMs = 8 * kHourMs;
const int64_t kFireHour = 9;  // China time

int64_t fire_time(int64_t due_day, int64_t offset) { return (due_day - offset) * kDayMs + kFireHour * kHourMs - kChinaOffsetMs; }

std::string china_time_text(int64_t ms) {
  int64_t local = ms + kChinaOffsetMs;
  int64_t day = local >= 0 ? local / kDayMs : (local - kDayMs + 1) / kDayMs;
  int64_t in_day = local - day * kDayMs;
  char buf[32];
  std::snprintf(buf, sizeof buf, "T%02d:%02d:00+08:00", static_cast<int>(in_day / kHourMs),
                static_cast<int>(in_day % kHourMs / 60000));
  return iso_date_of(day) + buf;
}

json read(const Stmt& st) {
  return {{"id", st.text(0)},
          {"taskId", st.text(1)},
          {"status", st.text(2)},
          {"fireAt", china_time_text(st.integer(3))},
          {"offsetDays", st.integer(4)}};
}
}  // namespace

std::string china_date(int64_t ms) {
  int64_t local = ms + kChinaOffsetMs;
  return iso_date_of(local >= 0 ? local / kDayMs : (local - kDayMs + 1) / kDayMs);
}

void sync_reminders(Context& ctx, const std::string& tenant_id, const json& task) {
  const std::string id = task.at("id").get<std::string>();
  std::set<std::pair<int64_t, int64_t>> wanted;  // offset, fire time
  const json& due = member(task, "dueAt");
  auto due_day = due.is_string() ? day_number(due.get<std::string>()) : std::nullopt;
  if (task.value("status", "") == "pending" && due_day && !task.value("suspended", false) &&
      member(task, "reminderOffsets").is_array()) {
    int64_t now = ctx.clock.now_ms();
    for (const auto& offset : member(task, "reminderOffsets")) {
      int64_t at = fire_time(*due_day, offset.get<int64_t>());
      if (at > now) wanted.emplace(offset.get<int64_t>(), at);
    }
  }
  Db& db = ctx.db.conn();
  Tx tx(db);
  std::set<std::pair<int64_t, int64_t>> kept;
  auto st = db.query("SELECT id, offset_days, fire_at, status FROM reminders WHERE task_id = ?", id);
  std::vector<std::string> dropped;
  while (st.step()) {
    std::pair<int64_t, int64_t> key{st.integer(1), st.integer(2)};
    if (st.text(3) == "pending" && !wanted.count(key)) {
      dropped.push_back(st.text(0));
    } else {
      kept.insert(key);
    }
  }
  for (const auto& gone : dropped) db.run("DELETE FROM reminders WHERE id = ?", gone);
  json matter = task.value("matterId", json(nullptr));
  for (const auto& [offset, at] : wanted) {
    if (kept.count({offset, at})) continue;
    db.run("INSERT INTO reminders(id, tenant_id, matter_id, task_id, offset_days, fire_at, status, created_at) "
           "VALUES (?, ?, ?, ?, ?, ?, 'pending', ?)",
           new_uuid(), tenant_id, matter.is_string() ? std::optional(matter.get<std::string>()) : std::nullopt, id,
           offset, at, ctx.clock.now_ms());
  }
  tx.commit();
}

Listing reminder_page(Context& ctx, const std::string& tenant_id, const std::string& matter_id, const Page& page) {
  Db& db = ctx.db.conn();
  const char* where =
      " FROM reminders r JOIN tasks t ON t.id = r.task_id"
      " WHERE r.tenant_id = ? AND r.matter_id = ? AND t.deleted_at IS NULL";
  Listing out;
  auto count = db.query(std::string("SELECT count(*)") + where, tenant_id, matter_id);
  count.step();
  out.total = count.integer(0);
  auto st = db.query(std::string("SELECT r.id, r.task_id, r.status, r.fire_at, r.offset_days") + where +
                         " ORDER BY r.fire_at, r.seq LIMIT ? OFFSET ?",
                     tenant_id, matter_id, page.size, page.offset());
  while (st.step()) out.records.push_back(read(st));
  return out;
}

int64_t fire_due_reminders(Context& ctx) {
  Db& db = ctx.db.conn();
  Tx tx(db);
  int64_t now = ctx.clock.now_ms();
  struct Due {
    std::string id, tenant_id, task_id, matter_id, due_at;
    int64_t offset;
    json task;
  };
  std::vector<Due> due;
  auto st = db.query(
      "SELECT r.id, r.tenant_id, r.task_id, r.offset_days, t.due_at, t.data, t.matter_id FROM reminders r"
      " JOIN tasks t ON t.id = r.task_id"
      " WHERE r.status = 'pending' AND r.fire_at <= ? AND t.deleted_at IS NULL AND t.status = 'pending'"
      " AND t.due_at IS NOT NULL ORDER BY r.fire_at, r.seq",
      now);
  while (st.step()) {
    due.push_back({st.text(0), st.text(1), st.text(2), st.is_null(6) ? "" : st.text(6), st.text(4), st.integer(3),
                   json::parse(st.text(5))});
  }
  for (const Due& d : due) {
    std::string title = d.task.value("title", "");
    if (!d.matter_id.empty()) {
      if (auto matter = ctx.records->find(d.tenant_id, "matter", d.matter_id)) {
        title = matter->data.value("title", "") + " · " + title;
      }
    }
    NewNotification n;
    n.kind = "reminder";
    n.title = "提醒：" + title;
    n.body = "到期日：" + d.due_at + "（提醒于 " + std::to_string(d.offset) + " 天前）";
    n.ref_type = "task";
    n.ref_id = d.task_id;
    for (const auto& user : iam::member_ids(ctx, d.tenant_id)) add_notification(ctx, d.tenant_id, user, n);
    db.run("UPDATE reminders SET status = 'sent', sent_at = ? WHERE id = ?", now, d.id);
  }
  tx.commit();
  return static_cast<int64_t>(due.size());
}

}  // namespace vemo::cloud::main
