#pragma once
// Reminders of tasks: one per reminder offset, at 09:00 China time (+08:00) on `dueAt` minus the offset in
// days. The tasks model keeps them in line with every task it writes; firing turns each due one into a
// notification for every member of the tenant.

#include <cstdint>
#include <string>

#include "core/body.h"
#include "core/context.h"
#include "core/records.h"

namespace vemo::cloud::main {

// A pending task with a due date and offsets has a pending reminder for every offset still ahead; any other
// task has none. Reminders already sent stay.
void sync_reminders(Context& ctx, const std::string& tenant_id, const json& task);
// Earliest first: {taskId, status (pending or sent), fireAt, offsetDays}.
Listing reminder_page(Context& ctx, const std::string& tenant_id, const std::string& matter_id, const Page& page);
// Sends every pending reminder whose time has come; how many reminders it sent.
int64_t fire_due_reminders(Context& ctx);

// "2026-03-05" in China (+08:00) at `ms` since the epoch.
std::string china_date(int64_t ms);

}  // namespace vemo::cloud::main
