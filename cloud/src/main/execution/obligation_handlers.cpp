#include "core/body.h"
#include "core/db.h"
#include "core/errors.h"
#include "main/execution/execution_bodies.h"
#include "main/field_errors.h"
#include "main/execution/execution_records.h"
#include "main/execution/handlers.h"

namespace vemo::cloud::main {

namespace {
Record obligation_of(Request& r, const Record& matter) { return record_in(r, kObligationKind, "obligationId", matter); }
}  // namespace

Response list_execution_obligations(Request& r) {
  Record m = execution_matter(r);
  json out = json::array();
  for (const Record& o : all_of(r.ctx, r.tenant_id, kObligationKind, m.id)) out.push_back(o.to_json());
  return Response::of({{"obligations", out}});
}

Response create_execution_obligation(Request& r) {
  Record m = execution_matter(r);
  json data = new_obligation_data(r.body_json());
  auto title = r.ctx.records->find(r.tenant_id, kTitleKind, data["titleId"].get<std::string>());
  if (!title || title->container != m.id) {
    throw field_error(400, "VALIDATION_FAILED", "执行依据不存在", "titleId");
  }
  return Response::of(r.ctx.records->create(r.tenant_id, kObligationKind, m.id, data).to_json(), 201);
}

Response update_execution_obligation(Request& r) {
  Record m = execution_matter(r);
  Record o = obligation_of(r, m);
  json data = changed_obligation_data(r.body_json(), o.data);
  return Response::of(r.ctx.records->replace(r.tenant_id, kObligationKind, o.id, data, given_version(r)).to_json());
}

Response delete_execution_obligation(Request& r) {
  Record m = execution_matter(r);
  Record o = obligation_of(r, m);
  // Its repayments stay listed; the settlement no longer counts them.
  r.ctx.records->remove(r.tenant_id, kObligationKind, o.id);
  return Response::empty();
}

Response recalc_execution_obligation(Request& r) {
  Record m = execution_matter(r);
  Record o = obligation_of(r, m);
  Tx tx(r.ctx.db.conn());
  reallocate(r.ctx, r.tenant_id, m.id, o);
  tx.commit();
  return Response::of(o.to_json());
}

}  // namespace vemo::cloud::main
