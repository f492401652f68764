#include "main/tasks.h"

#include "core/errors.h"

namespace vemo::cloud::main {

namespace {
const char* kColumns = "id, matter_id, workspace_id, status, due_at, version, data, created_at, updated_at";
// Every filter is bound; an absent one is NULL and lets every row through.
const char* kWhere =
    " FROM tasks WHERE tenant_id = ? AND deleted_at IS NULL"
    " AND (? IS NULL OR matter_id = ?)"
    " AND (? IS NULL OR status = ?)"
    " AND (? IS NULL OR (due_at IS NOT NULL AND due_at >= ?))"
    " AND (? IS NULL OR (due_at IS NOT NULL AND due_at <= ?))";

json read(const Stmt& st) {
  json out = json::parse(st.text(6));
  out["id"] = st.text(0);
  out["matterId"] = st.is_null(1) ? json(nullptr) : json(st.text(1));
  out["workspaceId"] = st.is_null(2) ? json(nullptr) : json(st.text(2));
  out["status"] = st.text(3);
  out["dueAt"] = st.is_null(4) ? json(nullptr) : json(st.text(4));
  out["version"] = st.integer(5);
  out["createdAt"] = iso_instant(st.integer(7));
  out["updatedAt"] = iso_instant(st.integer(8));
  return out;
}
}  // namespace

json add_task(Context& ctx, const std::string& tenant_id, const NewTask& task) {
  std::string id = new_uuid();
  int64_t now = ctx.clock.now_ms();
  Db& db = ctx.db.conn();
  db.run("INSERT INTO tasks(id, tenant_id, matter_id, workspace_id, status, due_at, data, created_at, updated_at) "
         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
         id, tenant_id, task.matter_id, task.workspace_id, task.status, task.due_at,
         dump(task.data.is_object() ? task.data : json::object()), now, now);
  auto st = db.query(std::string("SELECT ") + kColumns + " FROM tasks WHERE id = ?", id);
  st.step();
  return read(st);
}

void remove_matter_tasks(Context& ctx, const std::string& tenant_id, const std::string& matter_id) {
  ctx.db.conn().run("UPDATE tasks SET deleted_at = ? WHERE tenant_id = ? AND matter_id = ? AND deleted_at IS NULL",
                    ctx.clock.now_ms(), tenant_id, matter_id);
}

Listing task_page(Context& ctx, const std::string& tenant_id, const TaskFilter& filter, const Page& page) {
  Db& db = ctx.db.conn();
  Listing out;
  auto count = db.query(std::string("SELECT count(*)") + kWhere, tenant_id, filter.matter_id, filter.matter_id,
                        filter.status, filter.status, filter.from, filter.from, filter.to, filter.to);
  count.step();
  out.total = count.integer(0);
  auto st = db.query(std::string("SELECT ") + kColumns + kWhere +
                         " ORDER BY due_at IS NULL, due_at, seq LIMIT ? OFFSET ?",
                     tenant_id, filter.matter_id, filter.matter_id, filter.status, filter.status, filter.from,
                     filter.from, filter.to, filter.to,
                     page.size, page.offset());
  while (st.step()) out.records.push_back(read(st));
  return out;
}

}  // namespace vemo::cloud::main
