#include "core/body.h"
#include "core/errors.h"
#include "main/handlers.h"
#include "main/tasks.h"

namespace vemo::cloud::main {

namespace {
std::optional<std::string> query_date(const Request& r, const char* key) {
  auto v = r.query_value(key);
  if (v && !is_iso_date(*v)) throw errors::bad_query(key, "Expected ISO date");
  return v;
}
}  // namespace

Response list_tasks(Request& r) {
  TaskFilter filter;
  filter.status = r.query_value("status");
  if (filter.status && *filter.status != "pending" && *filter.status != "done" && *filter.status != "dismissed" &&
      *filter.status != "cancelled") {
    throw errors::bad_query("status", "Invalid enum value. Expected 'pending' | 'done' | 'dismissed' | 'cancelled'");
  }
  filter.from = query_date(r, "from");
  filter.to = query_date(r, "to");
  return Response::of(task_page(r.ctx, r.tenant_id, filter, page_of(r)).to_json());
}

}  // namespace vemo::cloud::main
