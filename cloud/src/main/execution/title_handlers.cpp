#include "core/body.h"
#include "core/db.h"
#include "core/errors.h"
#include "main/execution/execution_bodies.h"
#include "main/execution/execution_records.h"
#include "main/execution/handlers.h"

namespace vemo::cloud::main {

namespace {
json listed(const std::vector<Record>& records) {
  json out = json::array();
  for (const Record& rec : records) out.push_back(rec.to_json());
  return out;
}

Record title_of(Request& r, const Record& matter) { return record_in(r, kTitleKind, "titleId", matter); }
}  // namespace

Response list_execution_titles(Request& r) {
  Record m = execution_matter(r);
  return Response::of({{"titles", listed(all_of(r.ctx, r.tenant_id, kTitleKind, m.id))}});
}

Response create_execution_title(Request& r) {
  Record m = execution_matter(r);
  json data = title_data(r.body_json(), nullptr);
  return Response::of(r.ctx.records->create(r.tenant_id, kTitleKind, m.id, data).to_json(), 201);
}

Response update_execution_title(Request& r) {
  Record m = execution_matter(r);
  Record t = title_of(r, m);
  json data = title_data(r.body_json(), t.data);
  return Response::of(r.ctx.records->replace(r.tenant_id, kTitleKind, t.id, data, given_version(r)).to_json());
}

Response delete_execution_title(Request& r) {
  Record m = execution_matter(r);
  Record t = title_of(r, m);
  Tx tx(r.ctx.db.conn());
  for (const Record& o : all_of(r.ctx, r.tenant_id, kObligationKind, m.id)) {
    if (member(o.data, "titleId") == t.id) {
      throw errors::of(409, "EXECUTION_TITLE_IN_USE", "该执行依据下还有执行标的，先删除执行标的");
    }
  }
  r.ctx.records->remove(r.tenant_id, kTitleKind, t.id);
  tx.commit();
  return Response::empty();
}

}  // namespace vemo::cloud::main
