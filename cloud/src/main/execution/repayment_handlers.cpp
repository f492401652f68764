#include "core/body.h"
#include "core/db.h"
#include "core/errors.h"
#include "core/util.h"
#include "main/execution/execution_bodies.h"
#include "main/execution/execution_records.h"
#include "main/execution/handlers.h"
#include "main/field_errors.h"
#include "main/calculators/money.h"
#include "main/tasks/reminders.h"

namespace vemo::cloud::main {

namespace {
ApiError bad_obligation(const char* message) { return field_error(400, "VALIDATION_FAILED", message, "obligationId"); }

json balance_json(const Balance& b) {
  return {{"total", yuan_value(b.total())},
          {"principal", yuan_value(b.principal)},
          {"interest", yuan_value(b.interest)},
          {"accruedInterest", yuan_value(b.accrued_interest)},
          {"fees", yuan_value(b.fees)},
          {"paidPrincipal", yuan_value(b.paid_principal)},
          {"paidInterest", yuan_value(b.paid_interest)},
          {"paidFees", yuan_value(b.paid_fees)}};
}
}  // namespace

Response list_execution_repayments(Request& r) {
  Record m = execution_matter(r);
  json out = json::array();
  for (const Record& rp : all_of(r.ctx, r.tenant_id, kRepaymentKind, m.id)) out.push_back(rp.to_json());
  return Response::of({{"repayments", out}});
}

Response create_execution_repayment(Request& r) {
  Record m = execution_matter(r);
  json data = repayment_data(r.body_json());
  auto o = r.ctx.records->find(r.tenant_id, kObligationKind, data["obligationId"].get<std::string>());
  if (!o || o->container != m.id) throw bad_obligation("执行标的不存在");
  if (member(o->data, "kind") != "monetary") throw bad_obligation("行为义务不登记到位款项");
  if (member(o->data, "status") != "open") throw bad_obligation("只有执行中的标的可以登记到位款项");
  Tx tx(r.ctx.db.conn());
  Record created = r.ctx.records->create(r.tenant_id, kRepaymentKind, m.id, data);
  reallocate(r.ctx, r.tenant_id, m.id, *o);
  tx.commit();
  return Response::of(r.ctx.records->get(r.tenant_id, kRepaymentKind, created.id).to_json(), 201);
}

Response delete_execution_repayment(Request& r) {
  Record m = execution_matter(r);
  Record rp = record_in(r, kRepaymentKind, "repaymentId", m);
  Tx tx(r.ctx.db.conn());
  r.ctx.records->remove(r.tenant_id, kRepaymentKind, rp.id);
  const json& obligation_id = member(rp.data, "obligationId");
  if (obligation_id.is_string()) {
    if (auto o = r.ctx.records->find(r.tenant_id, kObligationKind, obligation_id.get<std::string>())) {
      reallocate(r.ctx, r.tenant_id, m.id, *o);
    }
  }
  tx.commit();
  return Response::empty();
}

Response execution_summary(Request& r) {
  Record m = execution_matter(r);
  std::string as_of = r.query_value("asOf").value_or(china_date(r.ctx.clock.now_ms()));
  auto as_of_day = is_iso_date(as_of) ? day_number(as_of) : std::nullopt;
  if (!as_of_day) throw errors::bad_query("asOf", "Expected date YYYY-MM-DD");
  std::vector<Record> repayments = all_of(r.ctx, r.tenant_id, kRepaymentKind, m.id);
  Balance totals;
  int64_t paid = 0;
  json obligations = json::array();
  for (const Record& o : all_of(r.ctx, r.tenant_id, kObligationKind, m.id)) {
    if (member(o.data, "kind") != "monetary") continue;
    std::vector<Payment> payments;
    for (const Record& rp : repayments) {
      if (member(rp.data, "obligationId") == o.id) payments.push_back(payment_of(rp));
    }
    Balance b = settle(terms_of(o), payments, *as_of_day).balance;
    totals.principal += b.principal;
    totals.interest += b.interest + b.accrued_interest;
    totals.fees += b.fees;
    paid += b.paid_principal + b.paid_interest + b.paid_fees;
    obligations.push_back({{"obligation", o.to_json()}, {"balance", balance_json(b)}});
  }
  json total_json = {{"principal", yuan_value(totals.principal)},
                     {"interest", yuan_value(totals.interest)},
                     {"fees", yuan_value(totals.fees)},
                     {"paid", yuan_value(paid)},
                     {"total", yuan_value(totals.principal + totals.interest + totals.fees)}};
  return Response::of({{"asOf", as_of}, {"totals", total_json}, {"obligations", obligations}});
}

}  // namespace vemo::cloud::main
