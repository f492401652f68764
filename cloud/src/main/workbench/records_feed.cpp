#include "main/workbench/records_feed.h"

#include "main/matters/registers.h"
#include "main/workbench/live_content.h"

namespace vemo::cloud::main {

namespace {
const std::string kWhere = std::string(" FROM records r WHERE r.tenant_id = ? AND r.kind = ? AND r.deleted_at IS NULL AND") +
                           live::kRecordInLiveContainer;
}  // namespace

Listing tenant_work_records(Context& ctx, const std::string& tenant_id, const Page& page) {
  Db& db = ctx.db.conn();
  Listing out;
  auto count = db.query("SELECT count(*)" + kWhere, tenant_id, kWorkRecordKind);
  count.step();
  out.total = count.integer(0);
  auto st = db.query("SELECT r.id, (SELECT c.kind FROM records c WHERE c.id = r.container), r.container" + kWhere +
                         " ORDER BY json_extract(r.data, '$.occurredAt') DESC, r.seq DESC LIMIT ? OFFSET ?",
                     tenant_id, kWorkRecordKind, page.size, page.offset());
  while (st.step()) {
    json record = ctx.records->get(tenant_id, kWorkRecordKind, st.text(0)).to_json();
    record["containerType"] = st.text(1);
    record["containerId"] = st.text(2);
    out.records.push_back(std::move(record));
  }
  return out;
}

}  // namespace vemo::cloud::main
