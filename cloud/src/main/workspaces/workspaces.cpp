#include "main/workspaces/workspaces.h"

#include "core/errors.h"
#include "main/tasks/tasks.h"

namespace vemo::cloud::main {

namespace {
std::string status_of(const Record& w) {
  const json& s = member(w.data, "status");
  return s.is_string() ? s.get<std::string>() : std::string();
}
}  // namespace

Record create_workspace(Context& ctx, const std::string& tenant_id, const std::string& kind, const std::string& title) {
  json data = {{"title", title}, {"kind", kind}, {"status", "active"}, {"attachedMatterId", nullptr}};
  return ctx.records->create(tenant_id, kWorkspaceKind, "", std::move(data));
}

Record get_workspace(Context& ctx, const std::string& tenant_id, const std::string& id) {
  return ctx.records->get(tenant_id, kWorkspaceKind, id);
}

Record writable_workspace(Context& ctx, const std::string& tenant_id, const std::string& id) {
  Record w = get_workspace(ctx, tenant_id, id);
  std::string status = status_of(w);
  if (status == "attached") {
    throw errors::of(409, "WORKSPACE_READ_ONLY", "工作区已归入案件，内容只读；请在案件里继续");
  }
  if (status != "active") throw errors::of(409, "WORKSPACE_READ_ONLY", "工作区已归档，内容只读");
  return w;
}

Listing workspace_page(Context& ctx, const std::string& tenant_id, const Page& page) {
  return ctx.records->list_recent(tenant_id, kWorkspaceKind, "", page);
}

Record rename_workspace(Context& ctx, const std::string& tenant_id, const std::string& id, const std::string& title,
                        int64_t version) {
  writable_workspace(ctx, tenant_id, id);
  return ctx.records->update(tenant_id, kWorkspaceKind, id, {{"title", title}}, version);
}

Record archive_workspace(Context& ctx, const std::string& tenant_id, const std::string& id) {
  writable_workspace(ctx, tenant_id, id);
  return ctx.records->update(tenant_id, kWorkspaceKind, id, {{"status", "archived"}});
}

Record mark_attached(Context& ctx, const std::string& tenant_id, const std::string& id, const std::string& matter_id) {
  return ctx.records->update(tenant_id, kWorkspaceKind, id, {{"status", "attached"}, {"attachedMatterId", matter_id}});
}

void delete_workspace(Context& ctx, const std::string& tenant_id, const std::string& id) {
  Tx tx(ctx.db.conn());
  ctx.records->remove(tenant_id, kWorkspaceKind, id);
  remove_container_tasks(ctx, tenant_id, {"workspace", id});
  tx.commit();
}

void restore_workspace(Context& ctx, const std::string& tenant_id, const Record& deleted) {
  Tx tx(ctx.db.conn());
  ctx.records->restore(tenant_id, kWorkspaceKind, deleted.id);
  restore_container_tasks(ctx, tenant_id, {"workspace", deleted.id}, *deleted.deleted_at);
  tx.commit();
}

}  // namespace vemo::cloud::main
