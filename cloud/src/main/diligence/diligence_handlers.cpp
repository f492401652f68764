#include "core/body.h"
#include "core/errors.h"
#include "core/records.h"
#include "main/diligence/checklist.h"
#include "main/diligence/diligence_documents.h"
#include "main/handlers.h"

namespace vemo::cloud::main {

namespace {
const size_t kMaxKeyChars = 200;

// Writes one of the checklist's documents once per idempotency key.
Response checklist_document(Request& r, json (*write)(Context&, const std::string&, const std::string&)) {
  Fields f(r.body_json());
  auto key = f.line("idempotencyKey", true, kMaxKeyChars);
  f.check();
  return idempotent(r, *key, [&] { return Response::of(write(r.ctx, r.tenant_id, r.param("workspaceId")), 201); });
}
}  // namespace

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

Response diligence_interview_outline(Request& r) { return checklist_document(r, write_interview_outline); }

Response diligence_supplement_request(Request& r) { return checklist_document(r, write_supplement_request); }

}  // namespace vemo::cloud::main
