#include "main/tasks/tasks.h"

#include "core/errors.h"
#include "main/tasks/reminders.h"

namespace vemo::cloud::main {

namespace {
const char* kColumns = "id, matter_id, workspace_id, status, due_at, version, data, created_at, updated_at";
// Every filter is bound; an absent one is NULL and lets every row through.
const char* kWhere =
    " FROM tasks WHERE tenant_id = ? AND deleted_at IS NULL"
    " AND (? IS NULL OR matter_id = ?)"
    " AND (? IS NULL OR workspace_id = ?)"
    " AND (? IS NULL OR status = ?)"
    " AND (? IS NULL OR (due_at IS NOT NULL AND due_at >= ?))"
    " AND (? IS NULL OR (due_at IS NOT NULL AND due_at <= ?))";

json read(const Stmt& st) {
  const json data = json::parse(st.text(6));
  json out = json::object();
  for (const auto& [key, value] : data.items()) {
    if (!key.empty() && key[0] != '_') out[key] = value;
  }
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
// The tasks column that names a container of this type; fixed texts, never input.
std::string column_of(const ContainerRef& container) {
  if (container.type == "workspace") return "workspace_id";
  if (container.type == "matter") return "matter_id";
  throw errors::not_found();
}
}  // namespace

json task_json(Context& ctx, const std::string& id) {
  auto st = ctx.db.conn().query(std::string("SELECT ") + kColumns + " FROM tasks WHERE id = ?", id);
  if (!st.step()) throw errors::not_found();
  return read(st);
}

json add_task(Context& ctx, const std::string& tenant_id, const NewTask& task) {
  std::string id = new_uuid();
  int64_t now = ctx.clock.now_ms();
  Db& db = ctx.db.conn();
  Tx tx(db);
  db.run("INSERT INTO tasks(id, tenant_id, matter_id, workspace_id, status, due_at, data, created_at, updated_at) "
         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
         id, tenant_id, task.matter_id, task.workspace_id, task.status, task.due_at,
         dump(task.data.is_object() ? task.data : json::object()), now, now);
  json out = task_json(ctx, id);
  sync_reminders(ctx, tenant_id, out);
  tx.commit();
  return out;
}

json write_task(Context& ctx, const std::string& tenant_id, const std::string& id, const std::string& status,
                const std::optional<std::string>& due_at, const json& data, std::optional<int64_t> expected_version) {
  Db& db = ctx.db.conn();
  Tx tx(db);
  if (expected_version && *expected_version != task_json(ctx, id)["version"]) throw errors::version_conflict();
  db.run("UPDATE tasks SET status = ?, due_at = ?, data = ?, version = version + 1, updated_at = ? "
         "WHERE id = ? AND tenant_id = ? AND deleted_at IS NULL",
         status, due_at, dump(data), ctx.clock.now_ms(), id, tenant_id);
  if (db.changes() == 0) throw errors::not_found();
  json out = task_json(ctx, id);
  sync_reminders(ctx, tenant_id, out);
  tx.commit();
  return out;
}

void delete_task(Context& ctx, const std::string& tenant_id, const std::string& id) {
  Db& db = ctx.db.conn();
  Tx tx(db);
  db.run("UPDATE tasks SET deleted_at = ?, version = version + 1 WHERE id = ? AND tenant_id = ? AND deleted_at IS NULL",
         ctx.clock.now_ms(), id, tenant_id);
  if (db.changes() == 0) throw errors::not_found();
  sync_reminders(ctx, tenant_id, {{"id", id}, {"status", "deleted"}});
  tx.commit();
}

std::optional<StoredTask> find_container_task(Context& ctx, const std::string& tenant_id, const ContainerRef& container,
                                              const std::string& id) {
  auto st = ctx.db.conn().query(
      "SELECT id, matter_id, status, due_at, data FROM tasks WHERE id = ? AND tenant_id = ? AND " + column_of(container) +
          " = ? AND deleted_at IS NULL",
      id, tenant_id, container.id);
  if (!st.step()) return std::nullopt;
  return StoredTask{st.text(0), st.opt_text(1), st.text(2), st.opt_text(3), json::parse(st.text(4))};
}

std::vector<StoredTask> rule_tasks_of(Context& ctx, const std::string& tenant_id, const std::string& matter_id) {
  auto st = ctx.db.conn().query(
      "SELECT id, matter_id, status, due_at, data FROM tasks WHERE tenant_id = ? AND matter_id = ? "
      "AND deleted_at IS NULL AND json_extract(data, '$.origin') = 'rule' ORDER BY seq",
      tenant_id, matter_id);
  std::vector<StoredTask> out;
  while (st.step()) out.push_back({st.text(0), st.opt_text(1), st.text(2), st.opt_text(3), json::parse(st.text(4))});
  return out;
}

void remove_container_tasks(Context& ctx, const std::string& tenant_id, const ContainerRef& container) {
  ctx.db.conn().run("UPDATE tasks SET deleted_at = ? WHERE tenant_id = ? AND " + column_of(container) +
                        " = ? AND deleted_at IS NULL",
                    ctx.clock.now_ms(), tenant_id, container.id);
}

void restore_container_tasks(Context& ctx, const std::string& tenant_id, const ContainerRef& container,
                             int64_t since_ms) {
  ctx.db.conn().run("UPDATE tasks SET deleted_at = NULL WHERE tenant_id = ? AND " + column_of(container) +
                        " = ? AND deleted_at >= ?",
                    tenant_id, container.id, since_ms);
}

int64_t move_workspace_tasks(Context& ctx, const std::string& tenant_id, const std::string& workspace_id,
                             const std::string& matter_id) {
  Db& db = ctx.db.conn();
  Tx tx(db);
  std::vector<std::string> ids;
  auto st = db.query("SELECT id FROM tasks WHERE tenant_id = ? AND workspace_id = ? AND deleted_at IS NULL ORDER BY seq",
                     tenant_id, workspace_id);
  while (st.step()) ids.push_back(st.text(0));
  for (const auto& id : ids) {
    db.run("UPDATE tasks SET matter_id = ?, workspace_id = NULL, version = version + 1, updated_at = ? WHERE id = ?",
           matter_id, ctx.clock.now_ms(), id);
    // Its reminders now speak of the case.
    sync_reminders(ctx, tenant_id, task_json(ctx, id));
  }
  tx.commit();
  return static_cast<int64_t>(ids.size());
}

Listing task_page(Context& ctx, const std::string& tenant_id, const TaskFilter& filter, const Page& page) {
  Db& db = ctx.db.conn();
  Listing out;
  auto count = db.query(std::string("SELECT count(*)") + kWhere, tenant_id, filter.matter_id, filter.matter_id,
                        filter.workspace_id, filter.workspace_id, filter.status, filter.status, filter.from, filter.from, filter.to, filter.to);
  count.step();
  out.total = count.integer(0);
  auto st = db.query(std::string("SELECT ") + kColumns + kWhere +
                         " ORDER BY due_at IS NULL, due_at, seq LIMIT ? OFFSET ?",
                     tenant_id, filter.matter_id, filter.matter_id, filter.workspace_id, filter.workspace_id,
                     filter.status, filter.status, filter.from,
                     filter.from, filter.to, filter.to,
                     page.size, page.offset());
  while (st.step()) out.records.push_back(read(st));
  return out;
}

}  // namespace vemo::cloud::main
