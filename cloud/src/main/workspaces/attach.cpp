#include "main/workspaces/attach.h"

#include <algorithm>

#include "core/errors.h"
#include "main/materials/material_index.h"
#include "main/materials/materials.h"
#include "main/matters/matters.h"
#include "main/matters/registers.h"
#include "main/tasks/tasks.h"
#include "main/workspaces/workspaces.h"

namespace vemo::cloud::main {

namespace {
const int64_t kMostItems = 100000;  // a workspace never holds this many of one kind

std::string text_of(const json& data, const char* key) {
  const json& v = member(data, key);
  return v.is_string() ? v.get<std::string>() : std::string();
}

std::vector<std::string> ids_in(Context& ctx, const std::string& tenant_id, const char* kind,
                                const std::string& container) {
  std::vector<std::string> ids;
  for (const auto& r : ctx.records->list(tenant_id, kind, container, Page{1, kMostItems}).records) {
    ids.push_back(r.value("id", ""));
  }
  return ids;
}

// A copy the case already holds: it goes for good, since from the recycle bin it would only come back as a
// duplicate into a workspace that is read-only.
void drop_duplicate(Context& ctx, const std::string& tenant_id, const char* kind, const std::string& id) {
  ctx.db.conn().run("DELETE FROM records WHERE id = ? AND tenant_id = ? AND kind = ?", id, tenant_id, kind);
}

int64_t move_parties(Context& ctx, const std::string& tenant_id, const std::string& from, const std::string& to) {
  int64_t count = 0;
  for (const Record& party : parties_of(ctx, tenant_id, from)) {
    auto same = [&](const Record& p) {
      return text_of(p.data, "name") == text_of(party.data, "name") &&
             text_of(p.data, "entityType") == text_of(party.data, "entityType");
    };
    std::vector<Record> existing = parties_of(ctx, tenant_id, to);
    if (std::any_of(existing.begin(), existing.end(), same)) {
      drop_duplicate(ctx, tenant_id, kPartyKind, party.id);
    } else {
      int64_t last = 0;
      for (const auto& p : existing) last = std::max(last, p.data.value("_position", int64_t{0}));
      ctx.records->move(tenant_id, kPartyKind, party.id, to, std::nullopt);
      ctx.records->update(tenant_id, kPartyKind, party.id, {{"_position", last + 1}});
    }
    ++count;
  }
  return count;
}

int64_t move_materials(Context& ctx, const std::string& tenant_id, const ContainerRef& from, const ContainerRef& to) {
  int64_t count = 0;
  for (const auto& id : ids_in(ctx, tenant_id, "material", from.key())) {
    Record material = ctx.records->get(tenant_id, "material", id);
    try {
      move_material(ctx, tenant_id, material, to);
    } catch (const ApiError& e) {
      if (e.code != "MATERIAL_ALREADY_ATTACHED") throw;
      drop_index(ctx, id);  // the case holds these bytes already
      drop_duplicate(ctx, tenant_id, "material", id);
    }
    ++count;
  }
  return count;
}

// Documents are records of kind "document" that name their container in `containerType` and `containerId`.
int64_t move_documents(Context& ctx, const std::string& tenant_id, const ContainerRef& from, const ContainerRef& to) {
  auto st = ctx.db.conn().query(
      "SELECT id, container FROM records WHERE tenant_id = ? AND kind = 'document' AND deleted_at IS NULL "
      "AND json_extract(data, '$.containerType') = ? AND json_extract(data, '$.containerId') = ? ORDER BY seq",
      tenant_id, from.type, from.id);
  std::vector<std::pair<std::string, std::string>> documents;
  while (st.step()) documents.emplace_back(st.text(0), st.text(1));
  for (const auto& [id, container] : documents) {
    // The record's container follows, in whichever of the two forms it was filed.
    std::string next = container == from.id ? to.id : container == from.key() ? to.key() : container;
    ctx.records->move(tenant_id, "document", id, next, std::nullopt);
    ctx.records->update(tenant_id, "document", id, {{"containerType", to.type}, {"containerId", to.id}});
  }
  return static_cast<int64_t>(documents.size());
}

int64_t move_plain(Context& ctx, const std::string& tenant_id, const char* kind, const std::string& from,
                   const std::string& to) {
  std::vector<std::string> ids = ids_in(ctx, tenant_id, kind, from);
  for (const auto& id : ids) ctx.records->move(tenant_id, kind, id, to, std::nullopt);
  return static_cast<int64_t>(ids.size());
}
}  // namespace

json attach_workspace(Context& ctx, const std::string& tenant_id, const std::string& workspace_id,
                      const std::string& matter_id) {
  Tx tx(ctx.db.conn());
  writable_workspace(ctx, tenant_id, workspace_id);
  Record matter = get_matter(ctx, tenant_id, matter_id);
  const ContainerRef from{"workspace", workspace_id};
  const ContainerRef to{"matter", matter_id};
  json moved = {{"parties", move_parties(ctx, tenant_id, workspace_id, matter_id)},
                {"materials", move_materials(ctx, tenant_id, from, to)},
                {"documents", move_documents(ctx, tenant_id, from, to)},
                {"notes", move_plain(ctx, tenant_id, kNoteKind, workspace_id, matter_id)},
                {"records", move_plain(ctx, tenant_id, kWorkRecordKind, workspace_id, matter_id)},
                {"tasks", move_workspace_tasks(ctx, tenant_id, workspace_id, matter_id)}};
  mark_attached(ctx, tenant_id, workspace_id, matter_id);
  tx.commit();
  return {{"matter", {{"id", matter.id}, {"title", text_of(matter.data, "title")}}}, {"moved", moved}};
}

}  // namespace vemo::cloud::main
