#include "main/matters/registers.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "core/errors.h"

namespace vemo::cloud::main {

namespace {
const int64_t kMostRecords = 10000;  // a matter's register never comes near it

int64_t position_of(const Record& r) { return r.data.value("_position", int64_t{0}); }
}  // namespace

Record matter_record(Context& ctx, const std::string& tenant_id, const char* kind, const std::string& matter_id,
                     const std::string& id) {
  auto r = ctx.records->find(tenant_id, kind, id);
  if (!r || r->container != matter_id) throw errors::not_found();
  return *r;
}

std::vector<Record> matter_records(Context& ctx, const std::string& tenant_id, const char* kind,
                                   const std::string& matter_id) {
  std::vector<Record> out;
  Listing all = ctx.records->list(tenant_id, kind, matter_id, Page{1, kMostRecords});
  for (const auto& item : all.records) out.push_back(matter_record(ctx, tenant_id, kind, matter_id, item["id"]));
  return out;
}

std::vector<Record> parties_of(Context& ctx, const std::string& tenant_id, const std::string& matter_id) {
  std::vector<Record> out = matter_records(ctx, tenant_id, kPartyKind, matter_id);
  std::stable_sort(out.begin(), out.end(), [](const Record& a, const Record& b) { return position_of(a) < position_of(b); });
  return out;
}

Record add_party(Context& ctx, const std::string& tenant_id, const std::string& matter_id, json party) {
  int64_t last = 0;
  for (const auto& p : parties_of(ctx, tenant_id, matter_id)) last = std::max(last, position_of(p));
  party["_position"] = last + 1;
  return ctx.records->create(tenant_id, kPartyKind, matter_id, std::move(party));
}

std::vector<Record> reorder_parties(Context& ctx, const std::string& tenant_id, const std::string& matter_id,
                                    const std::vector<std::string>& ids) {
  Tx tx(ctx.db.conn());
  std::vector<Record> current = parties_of(ctx, tenant_id, matter_id);
  std::set<std::string> known;
  for (const auto& p : current) known.insert(p.id);
  std::set<std::string> named(ids.begin(), ids.end());
  if (named != known || ids.size() != current.size()) {
    Fields f(json::object());
    f.add("ids", "Expected every party of the matter exactly once");
    f.check();
  }
  for (size_t i = 0; i < ids.size(); ++i) {
    ctx.records->update(tenant_id, kPartyKind, ids[i], {{"_position", static_cast<int64_t>(i) + 1}});
  }
  tx.commit();
  return parties_of(ctx, tenant_id, matter_id);
}

json work_record_summary(Context& ctx, const std::string& tenant_id, const std::string& matter_id) {
  int64_t minutes = 0, billable = 0;
  double fees = 0, expenses = 0;
  for (const auto& r : matter_records(ctx, tenant_id, kWorkRecordKind, matter_id)) {
    std::string kind = r.data.value("kind", "");
    if (kind == "work_log") {
      int64_t m = r.data.value("minutes", int64_t{0});
      minutes += m;
      if (r.data.value("billable", true)) billable += m;
    } else if (kind == "fee") {
      fees += r.data.value("amount", 0.0);
    } else if (kind == "expense") {
      expenses += r.data.value("amount", 0.0);
    }
  }
  // Amounts are yuan with at most two decimals; the sum is rounded back to fen.
  auto fen = [](double yuan) { return std::round(yuan * 100) / 100; };
  return {{"minutes", minutes}, {"billableMinutes", billable}, {"fees", fen(fees)}, {"expenses", fen(expenses)}};
}

}  // namespace vemo::cloud::main
