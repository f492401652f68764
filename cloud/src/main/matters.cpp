#include "main/matters.h"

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

Listing matter_page(Context& ctx, const std::string& tenant_id, const Page& page) {
  return ctx.records->list_recent(tenant_id, kKind, "", page);
}

std::vector<Record> all_matters(Context& ctx, const std::string& tenant_id) {
  return ctx.records->all_recent(tenant_id, kKind);
}

}  // namespace vemo::cloud::main
