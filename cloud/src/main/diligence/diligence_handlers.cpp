#include "core/body.h"
#include "core/errors.h"
#include "main/diligence/checklist.h"
#include "main/handlers.h"

namespace vemo::cloud::main {

Response get_diligence_items(Request& r) {
  return Response::of(diligence_checklist(r.ctx, r.tenant_id, r.param("workspaceId")));
}

Response init_diligence(Request& r) {
  return Response::of(seed_checklist(r.ctx, r.tenant_id, r.param("workspaceId")));
}

Response set_diligence_item(Request& r) {
  Fields f(r.body_json());
  auto status = f.one_of("status", {"missing", "suggested", "matched", "waived"}, true);
  f.check();
  return Response::of(set_item_status(r.ctx, r.tenant_id, r.param("workspaceId"), r.param("key"), *status));
}

Response match_diligence(Request& r) {
  return Response::of(match_materials(r.ctx, r.tenant_id, r.param("workspaceId")));
}

}  // namespace vemo::cloud::main
