#include "core/body.h"
#include "core/errors.h"
#include "main/deadlines/deadlines.h"
#include "main/handlers.h"
#include "main/tasks/reminders.h"
#include "main/workbench/daily_report.h"
#include "main/workbench/insights.h"
#include "main/workbench/records_feed.h"

namespace vemo::cloud::main {

namespace {
const int64_t kDefaultDays = 30;  // the workbench's "近 30 天"
const int64_t kMostDays = 366;

std::optional<std::string> query_date(const Request& r, const char* key) {
  auto v = r.query_value(key);
  if (v && !is_iso_date(*v)) throw errors::bad_query(key, "Expected ISO date");
  return v;
}
}  // namespace

Response list_tenant_records(Request& r) {
  return Response::of(tenant_work_records(r.ctx, r.tenant_id, page_of(r)).to_json());
}

Response get_daily_report(Request& r) {
  std::string date = query_date(r, "date").value_or(china_date(r.ctx.clock.now_ms()));
  return Response::of(daily_report(r.ctx, r.tenant_id, date));
}

Response get_insights(Request& r) {
  const std::string today = china_date(r.ctx.clock.now_ms());
  std::string to = query_date(r, "to").value_or(today);
  std::string from = query_date(r, "from").value_or(add_days(to, 1 - kDefaultDays));
  if (from > to) throw errors::bad_query("from", "Expected a date on or before to");
  if (from < add_days(to, 1 - kMostDays)) throw errors::bad_query("from", "Expected at most 366 days");
  return Response::of(insights(r.ctx, r.tenant_id, from, to, today));
}

}  // namespace vemo::cloud::main
