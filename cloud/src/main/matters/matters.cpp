#include "main/matters/matters.h"

#include "core/errors.h"
#include "main/tasks/tasks.h"

namespace vemo::cloud::main {

namespace {
const char* kKind = "matter";
}  // namespace

Record create_matter(Context& ctx, const std::string& tenant_id, const NewMatter& matter) {
  json data = {{"title", matter.title},
               {"causeCode", matter.cause_code ? json(*matter.cause_code) : json(nullptr)},
               {"smallClaims", matter.small_claims},
               {"foreignRelated", matter.foreign_related},
               {"status", "active"}};
  if (matter.case_type) data["caseType"] = *matter.case_type;
  if (matter.role) data["role"] = *matter.role;
  return ctx.records->create(tenant_id, kKind, "", std::move(data));
}

Record get_matter(Context& ctx, const std::string& tenant_id, const std::string& id) {
  return ctx.records->get(tenant_id, kKind, id);
}

Record update_matter(Context& ctx, const std::string& tenant_id, const std::string& id, const json& changes,
                     std::optional<int64_t> expected_version) {
  return ctx.records->update(tenant_id, kKind, id, changes, expected_version);
}

void delete_matters(Context& ctx, const std::string& tenant_id, const std::vector<std::string>& ids) {
  Tx tx(ctx.db.conn());
  for (const auto& id : ids) {
    if (!ctx.records->find(tenant_id, kKind, id)) throw errors::not_found();
  }
  for (const auto& id : ids) {
    ctx.records->remove(tenant_id, kKind, id);
    remove_container_tasks(ctx, tenant_id, {"matter", id});
  }
  tx.commit();
}

Listing matter_page(Context& ctx, const std::string& tenant_id, const Page& page) {
  return ctx.records->list_recent(tenant_id, kKind, "", page);
}

std::vector<Record> all_matters(Context& ctx, const std::string& tenant_id) {
  return ctx.records->all_recent(tenant_id, kKind);
}

}  // namespace vemo::cloud::main
