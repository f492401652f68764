#pragma once
// Tasks of a tenant's matters and workspaces. Their producers (deadline rules, the task dialog) write
// through `add_task`; the tenant-wide list reads them by due date.

#include <optional>
#include <string>

#include "core/body.h"
#include "core/context.h"
#include "core/records.h"

namespace vemo::cloud::main {

struct NewTask {
  std::optional<std::string> matter_id;
  std::optional<std::string> workspace_id;
  std::string status = "pending";
  std::optional<std::string> due_at;  // YYYY-MM-DD
  json data = json::object();         // kind, title, note and the rest of the task's own keys
};

struct TaskFilter {
  std::optional<std::string> matter_id;
  std::optional<std::string> status;
  std::optional<std::string> from;  // due on or after, YYYY-MM-DD
  std::optional<std::string> to;    // due on or before
};

json add_task(Context& ctx, const std::string& tenant_id, const NewTask& task);  // the task as listed
void remove_matter_tasks(Context& ctx, const std::string& tenant_id, const std::string& matter_id);  // soft
// Earliest due first, undated last, then in the order they were made.
Listing task_page(Context& ctx, const std::string& tenant_id, const TaskFilter& filter, const Page& page);

}  // namespace vemo::cloud::main
