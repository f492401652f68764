#pragma once
// Tasks of a tenant's matters and workspaces. Their producers (deadline rules, the task dialog) write
// through `add_task`; the tenant-wide list reads them by due date.

#include <optional>
#include <string>
#include <vector>

#include "core/body.h"
#include "core/context.h"
#include "core/records.h"
#include "main/matters/container_ref.h"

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
  std::optional<std::string> workspace_id;
  std::optional<std::string> status;
  std::optional<std::string> from;  // due on or after, YYYY-MM-DD
  std::optional<std::string> to;    // due on or before
};

// A task as stored: its status, due date and its own keys, private ones ("_…") included.
struct StoredTask {
  std::string id;
  std::optional<std::string> matter_id;
  std::string status;
  std::optional<std::string> due_at;
  json data;
};

// Every write keeps the task's reminders in line (reminders.h).
json add_task(Context& ctx, const std::string& tenant_id, const NewTask& task);  // the task as listed
// Replaces status, due date and own keys; moves the version and `updatedAt`. The task as listed.
// A stale `expected_version` is a 409 and writes nothing.
json write_task(Context& ctx, const std::string& tenant_id, const std::string& id, const std::string& status,
                const std::optional<std::string>& due_at, const json& data,
                std::optional<int64_t> expected_version = std::nullopt);
void delete_task(Context& ctx, const std::string& tenant_id, const std::string& id);  // soft
void remove_container_tasks(Context& ctx, const std::string& tenant_id, const ContainerRef& container);  // soft
// Brings back the container's tasks deleted at or after `since_ms`: those that went with the container.
void restore_container_tasks(Context& ctx, const std::string& tenant_id, const ContainerRef& container,
                             int64_t since_ms);
// A live task of the matter or workspace, or nullopt.
std::optional<StoredTask> find_container_task(Context& ctx, const std::string& tenant_id, const ContainerRef& container,
                                              const std::string& id);
// Hands the workspace's live tasks to the matter; how many moved.
int64_t move_workspace_tasks(Context& ctx, const std::string& tenant_id, const std::string& workspace_id,
                             const std::string& matter_id);
json task_json(Context& ctx, const std::string& id);  // a task as listed
// The matter's live tasks that the rules derived, whatever their status.
std::vector<StoredTask> rule_tasks_of(Context& ctx, const std::string& tenant_id, const std::string& matter_id);
// Earliest due first, undated last, then in the order they were made.
Listing task_page(Context& ctx, const std::string& tenant_id, const TaskFilter& filter, const Page& page);

}  // namespace vemo::cloud::main
