#include "core/body.h"
#include "core/errors.h"
#include "core/records.h"
#include "main/consultation/consultation.h"
#include "main/handlers.h"

namespace vemo::cloud::main {

namespace {
const size_t kMaxTurnChars = 4000;  // the web client's field
const size_t kMaxInstructionChars = 2000;
const size_t kMaxKeyChars = 200;
}  // namespace

Response get_consultation_state(Request& r) {
  return Response::of(consultation_state(r.ctx, r.tenant_id, r.param("workspaceId")));
}

Response record_consultation_turn(Request& r) {
  Fields f(r.body_json());
  auto speaker = f.one_of("speaker", {"client", "lawyer"}, true);
  auto text = f.text("text", true, kMaxTurnChars);
  if (text && trim(*text).empty()) f.add("text", "Required");
  f.check();
  return Response::of(add_turn(r.ctx, r.tenant_id, r.param("workspaceId"), *speaker, trim(*text)), 201);
}

Response finish_consultation(Request& r) {
  Fields f(r.body_json());
  auto key = f.line("idempotencyKey", true, kMaxKeyChars);
  auto instructions = f.text("instructions", false, kMaxInstructionChars);
  f.check();
  return idempotent(r, *key, [&] {
    return Response::of(
        finish_consultation(r.ctx, r.tenant_id, r.param("workspaceId"), trim(instructions.value_or(""))));
  });
}

}  // namespace vemo::cloud::main
