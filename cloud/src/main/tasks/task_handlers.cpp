#include <algorithm>
#include <functional>

#include "core/body.h"
#include "core/errors.h"
#include "main/matters/containers.h"
#include "main/deadlines/explanation.h"
#include "main/handlers.h"
#include "main/matters/matters.h"
#include "main/tasks/tasks.h"
#include "main/catalogue/tracks.h"

namespace vemo::cloud::main {

namespace {
const int64_t kMostWorkspaceTasks = 1000;  // a workspace's checklist never comes near it

std::optional<std::string> query_date(const Request& r, const char* key) {
  auto v = r.query_value(key);
  if (v && !is_iso_date(*v)) throw errors::bad_query(key, "Expected ISO date");
  return v;
}

ApiError rule_task_refused() { return errors::of(409, "RULE_TASK", "规则推导的期限不能手动修改"); }

// The keys a lawyer writes on a manual task. A key left out is cleared: an edit replaces them all.
NewTask manual_task_of(const json& body) {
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
  task.due_at = due;
  task.data = {{"kind", *kind}, {"origin", "manual"}, {"title", *title}, {"suspended", false}, {"holidayFallback", false}};
  if (note && !trim(*note).empty()) task.data["note"] = trim(*note);
  if (offsets && !offsets->empty()) {
    std::sort(offsets->begin(), offsets->end(), std::greater<>());
    task.data["reminderOffsets"] = *offsets;
  } else {
    task.data["reminderOffsets"] = nullptr;
  }
  return task;
}

std::string text_of(const Record& m, const char* key) {
  auto it = m.data.find(key);
  return it != m.data.end() && it->is_string() ? it->get<std::string>() : std::string();
}

StoredTask task_in(Request& r, const ContainerRef& container) {
  auto task = find_container_task(r.ctx, r.tenant_id, container, r.param("taskId"));
  if (!task) throw errors::not_found();
  return *task;
}
}  // namespace

Response create_matter_task(Request& r) {
  ContainerRef c = path_container(r, ContainerUse::write);
  NewTask task = manual_task_of(r.body_json());
  (c.type == "workspace" ? task.workspace_id : task.matter_id) = c.id;
  return Response::of(add_task(r.ctx, r.tenant_id, task), 201);
}

Response list_matter_tasks(Request& r) {
  ContainerRef c = path_container(r, ContainerUse::read);
  TaskFilter filter;
  if (c.type == "matter") {
    filter.matter_id = c.id;
    return Response::of(task_page(r.ctx, r.tenant_id, filter, page_of(r)).to_json());
  }
  // A workspace's few tasks come whole, as its tab lists them.
  filter.workspace_id = c.id;
  return Response::of({{"tasks", task_page(r.ctx, r.tenant_id, filter, Page{1, kMostWorkspaceTasks}).records}});
}

Response set_matter_task_status(Request& r) {
  ContainerRef c = path_container(r, ContainerUse::write);
  StoredTask task = task_in(r, c);
  Fields f(r.body_json());
  auto status = f.one_of("status", {"pending", "done", "dismissed"}, true);
  f.check();
  auto version = given_version(r);
  if (task.status == "cancelled") throw errors::of(409, "TASK_CANCELLED", "已取消的任务不能再更改状态");
  if (*status == task.status) return Response::of(task_json(r.ctx, task.id));
  return Response::of(write_task(r.ctx, r.tenant_id, task.id, *status, task.due_at, task.data, version));
}

Response edit_matter_task(Request& r) {
  Record matter = get_matter(r.ctx, r.tenant_id, r.param("matterId"));
  StoredTask task = task_in(r, {"matter", matter.id});
  if (task.data.value("origin", "") == "rule") throw rule_task_refused();
  NewTask edited = manual_task_of(r.body_json());
  return Response::of(write_task(r.ctx, r.tenant_id, task.id, task.status, edited.due_at, edited.data, given_version(r)));
}

Response delete_matter_task(Request& r) {
  ContainerRef c = path_container(r, ContainerUse::write);
  StoredTask task = task_in(r, c);
  if (task.data.value("origin", "") == "rule") throw rule_task_refused();
  delete_task(r.ctx, r.tenant_id, task.id);
  return Response::empty();
}

Response explain_matter_task(Request& r) {
  Record matter = get_matter(r.ctx, r.tenant_id, r.param("matterId"));
  StoredTask task = task_in(r, {"matter", matter.id});
  const json* track = find_track(text_of(matter, "caseType"), text_of(matter, "role"));
  return Response::of({{"explanation", explain_task(task_json(r.ctx, task.id), track)}});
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
