#pragma once
// Keeps a matter's rule tasks in line with its standing events: after an event is recorded or revoked, or
// the matter's type or role changes, the deadline engine derives the tasks anew and the stored ones follow.
// A task the rules no longer derive, or derive as cancelled, is cancelled (its status before is kept and
// comes back when it is derived again); the lawyer's own status (done, dismissed) survives a re-derivation.

#include <string>

#include "core/context.h"
#include "core/records.h"

namespace vemo::cloud::main {

// The change summary: {entries: [{action (create, createCancelled, update, restore, cancel), title, dueAt,
// note (optional), ruleCode}]}.
json rederive_rule_tasks(Context& ctx, const std::string& tenant_id, const Record& matter);

}  // namespace vemo::cloud::main
