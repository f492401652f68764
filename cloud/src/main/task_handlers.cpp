#include <algorithm>
#include <functional>

#include "core/body.h"
#include "core/errors.h"
#include "main/handlers.h"
#include "main/matters.h"
#include "main/tasks.h"

namespace vemo::cloud::main {

namespace {
std::optional<std::string> query_date(const Request& r, const char* key) {
  auto v = r.query_value(key);
  if (v && !is_iso_date(*v)) throw errors::bad_query(key, "Expected ISO date");
  return v;
}
}  // namespace

Response create_matter_task(Request& r) {
  const std::string& matter_id = r.param("matterId");
  get_matter(r.ctx, r.tenant_id, matter_id);
  const json& body = r.body_json();
  Fields f(body);
  auto kind = f.one_of("kind", {"deadline", "estimate", "checklist"}, true);
  auto title = f.line("title", true, 200);
  auto due = f.date("dueAt", false);
  auto note = f.text("note", false, 2000);
  auto offsets = f.integers("remindDaysBefore", false, 10, 0, 3650, true);
  // A deadline is a date the lawyer must meet; without one it would never be reminded.
  if (kind == "deadline" && (!body.contains("dueAt") || body["dueAt"].is_null())) f.add("dueAt", "Required");
  f.check();

  NewTask task;
  task.matter_id = matter_id;
  task.due_at = due;
  task.data = {{"kind", *kind}, {"origin", "manual"}, {"title", *title}, {"suspended", false}, {"holidayFallback", false}};
  if (note && !trim(*note).empty()) task.data["note"] = trim(*note);
  if (offsets && !offsets->empty()) {
    std::sort(offsets->begin(), offsets->end(), std::greater<>());
    task.data["reminderOffsets"] = *offsets;
  } else {
    task.data["reminderOffsets"] = nullptr;
  }
  return Response::of(add_task(r.ctx, r.tenant_id, task), 201);
}

Response list_matter_tasks(Request& r) {
  TaskFilter filter;
  filter.matter_id = get_matter(r.ctx, r.tenant_id, r.param("matterId")).id;
  return Response::of(task_page(r.ctx, r.tenant_id, filter, page_of(r)).to_json());
}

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
