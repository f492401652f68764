#include "main/execution/execution_records.h"

#include <cmath>

#include "core/errors.h"
#include "core/util.h"
#include "main/deadlines/events.h"
#include "main/calculators/lpr.h"
#include "main/matters/matters.h"
#include "main/calculators/money.h"
#include "main/deadlines/proceedings.h"
#include "main/catalogue/tracks.h"

namespace vemo::cloud::main {

namespace {
std::string text_of(const json& data, const char* key) {
  const json& v = member(data, key);
  return v.is_string() ? v.get<std::string>() : std::string();
}

std::string last_segment(const std::string& stage) {
  size_t dot = stage.rfind('.');
  return dot == std::string::npos ? stage : stage.substr(dot + 1);
}

int64_t day_of(const json& data, const char* key, int64_t fallback) {
  const json& v = member(data, key);
  if (!v.is_string()) return fallback;
  return day_number(v.get<std::string>()).value_or(fallback);
}
}  // namespace

Record execution_matter(Request& r) {
  Record m = get_matter(r.ctx, r.tenant_id, r.param("matterId"));
  if (text_of(m.data, "caseType") == "execution") return m;
  json proceedings = proceedings_of(find_track(text_of(m.data, "caseType"), text_of(m.data, "role")),
                                    standing_events(r.ctx, r.tenant_id, m.id));
  // The latest proceeding is the one with the highest sequence (the first of equal ones).
  const json* latest = nullptr;
  for (const json& p : proceedings) {
    if (!latest || p.value("sequence", 0) > latest->value("sequence", 0)) latest = &p;
  }
  if (latest) {
    std::string stage = last_segment(text_of(*latest, "stage"));
    if (stage == "enforcement" || stage == "execution") return m;
  }
  throw errors::of(422, "NOT_EXECUTION_MATTER", "该案件尚未进入执行程序，执行工作台只对执行案件开放");
}

Record record_in(Request& r, const char* kind, const char* param, const Record& matter) {
  Record rec = r.ctx.records->get(r.tenant_id, kind, r.param(param));
  if (rec.container != matter.id) throw errors::not_found();
  return rec;
}

std::vector<Record> all_of(Context& ctx, const std::string& tenant_id, const char* kind, const std::string& matter_id) {
  Page everything;
  everything.size = 1000000;
  std::vector<Record> out;
  for (const json& item : ctx.records->list(tenant_id, kind, matter_id, everything).records) {
    out.push_back(ctx.records->get(tenant_id, kind, item.at("id").get<std::string>()));
  }
  return out;
}

int64_t fen_of(const json& yuan) {
  if (!yuan.is_number()) return 0;
  return std::llround(yuan.get<double>() * 100);
}

ObligationTerms terms_of(const Record& o) {
  ObligationTerms t;
  t.principal = fen_of(member(o.data, "principal"));
  t.fees = fen_of(member(o.data, "fees"));
  const json& spec = member(o.data, "interestSpec");
  std::string kind = text_of(spec, "kind");
  if (kind == "fixed" || kind == "lpr") {
    t.interest.from_day = day_of(spec, "from", 0);
    if (member(spec, "to").is_string()) t.interest.to_day = day_of(spec, "to", 0);
    if (kind == "fixed") {
      t.interest.rate = std::llround(member(spec, "annualRatePercent").get<double>() * kRateUnit);
    } else if (const LprQuote* q = lpr_in_force(t.interest.from_day)) {
      t.interest.rate = std::llround(member(spec, "multiple").get<double>() * static_cast<double>(q->one_year));
    }
  }
  if (member(o.data, "delayFrom").is_string()) t.delay_from_day = day_of(o.data, "delayFrom", 0);
  return t;
}

Payment payment_of(const Record& repayment) {
  return {day_of(repayment.data, "paidAt", 0), fen_of(member(repayment.data, "amount"))};
}

json allocation_json(const Allocation& a) {
  return {{"fees", yuan_value(a.fees)}, {"interest", yuan_value(a.interest)}, {"principal", yuan_value(a.principal)}};
}

void reallocate(Context& ctx, const std::string& tenant_id, const std::string& matter_id, const Record& obligation) {
  std::vector<Record> mine;
  for (Record& rp : all_of(ctx, tenant_id, kRepaymentKind, matter_id)) {
    if (text_of(rp.data, "obligationId") == obligation.id) mine.push_back(std::move(rp));
  }
  std::vector<Payment> payments;
  for (const Record& rp : mine) payments.push_back(payment_of(rp));
  Ledger ledger = settle(terms_of(obligation), payments, 0);
  for (size_t i = 0; i < mine.size(); ++i) {
    ctx.records->update(tenant_id, kRepaymentKind, mine[i].id, {{"allocation", allocation_json(ledger.allocations[i])}});
  }
}

}  // namespace vemo::cloud::main
