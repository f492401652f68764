#include <cmath>

#include "core/body.h"
#include "core/errors.h"
#include "main/matters/containers.h"
#include "main/handlers.h"
#include "main/matters/matters.h"
#include "main/matters/registers.h"

namespace vemo::cloud::main {

namespace {
const int64_t kMaxMinutes = 100000;
const double kMaxAmount = 1e12;

// A whole record: a change replaces it, so switching 工时 to 收费 drops the minutes. A workspace's form
// sends 0 for a number left empty, so there 0 is a value; a case's dialog always asks for one above 0.
json work_record_of(const json& body, bool zero_allowed) {
  Fields f(body);
  auto kind = f.one_of("kind", {"work_log", "fee", "expense"}, true);
  std::optional<std::string> occurred;
  if (body.contains("occurredAt") && body["occurredAt"].is_string() && is_iso_date(body["occurredAt"].get<std::string>())) {
    occurred = body["occurredAt"].get<std::string>() + "T00:00:00.000Z";
  } else {
    occurred = f.instant("occurredAt", true);
  }
  auto description = f.line("description", true, 500);
  auto billable = f.boolean("billable", false);
  json out = json::object();
  if (kind == "work_log") {
    if (auto minutes = f.integer("minutes", true, zero_allowed ? 0 : 1, kMaxMinutes)) out["minutes"] = *minutes;
  } else if (kind) {
    const json amount = body.value("amount", json(nullptr));
    if (amount.is_null()) {
      f.add("amount", "Required");
    } else if (!amount.is_number() || !(zero_allowed ? amount.get<double>() >= 0 : amount.get<double>() > 0) ||
               amount.get<double>() > kMaxAmount) {
      f.add("amount", !amount.is_number() ? "Expected number"
                      : zero_allowed      ? "Too small: expected a number of 0 or above"
                                          : "Too small: expected a number above 0");
    } else {
      out["amount"] = std::round(amount.get<double>() * 100) / 100;  // yuan, to the fen
    }
  }
  f.check();
  out["kind"] = *kind;
  out["occurredAt"] = *occurred;
  out["description"] = *description;
  out["billable"] = billable.value_or(true);
  return out;
}
}  // namespace

Response list_work_records(Request& r) {
  ContainerRef c = path_container(r, ContainerUse::read);
  return Response::of(r.ctx.records->list(r.tenant_id, kWorkRecordKind, c.id, page_of(r), true).to_json());
}

Response work_records_summary(Request& r) {
  Record m = get_matter(r.ctx, r.tenant_id, r.param("matterId"));
  return Response::of(work_record_summary(r.ctx, r.tenant_id, m.id));
}

Response create_work_record(Request& r) {
  ContainerRef c = path_container(r, ContainerUse::write);
  json record = work_record_of(r.body_json(), c.type == "workspace");
  return Response::of(r.ctx.records->create(r.tenant_id, kWorkRecordKind, c.id, record).to_json(), 201);
}

Response update_work_record(Request& r) {
  ContainerRef c = path_container(r, ContainerUse::write);
  Record w = matter_record(r.ctx, r.tenant_id, kWorkRecordKind, c.id, r.param("recordId"));
  json record = work_record_of(r.body_json(), c.type == "workspace");
  return Response::of(r.ctx.records->replace(r.tenant_id, kWorkRecordKind, w.id, record, given_version(r)).to_json());
}

Response delete_work_record(Request& r) {
  ContainerRef c = path_container(r, ContainerUse::write);
  Record w = matter_record(r.ctx, r.tenant_id, kWorkRecordKind, c.id, r.param("recordId"));
  r.ctx.records->remove(r.tenant_id, kWorkRecordKind, w.id);
  return Response::empty();
}

}  // namespace vemo::cloud::main
