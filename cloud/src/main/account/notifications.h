#pragma once
// Each user's notifications in a tenant. Producers (reminders, the daily report) write through
// `add_notification`; the user lists them and marks them read.

#include <optional>
#include <string>

#include "core/body.h"
#include "core/context.h"

namespace vemo::cloud::main {

struct NewNotification {
  std::string kind;  // reminder, daily_report, system
  std::string title;
  std::optional<std::string> body;
  std::optional<std::string> ref_type;
  std::optional<std::string> ref_id;
};

json add_notification(Context& ctx, const std::string& tenant_id, const std::string& user_id,
                      const NewNotification& n);  // the notification as listed
// Newest first, with `total` and `unread` (every unread one, not only this page's).
json notification_page(Context& ctx, const std::string& tenant_id, const std::string& user_id, const Page& page);
// False when the user has no such notification in the tenant; a read one keeps its first reading time.
bool mark_read(Context& ctx, const std::string& tenant_id, const std::string& user_id, const std::string& id);
int64_t mark_all_read(Context& ctx, const std::string& tenant_id, const std::string& user_id);  // how many

}  // namespace vemo::cloud::main
