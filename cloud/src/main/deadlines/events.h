#pragma once
// A matter's events: what happened in the case, typed by its procedure track. Revoked events stay listed
// with their `revokedAt`; only standing ones derive deadlines.

#include <optional>
#include <string>
#include <vector>

#include "core/body.h"
#include "core/context.h"
#include "core/records.h"
#include "main/deadlines/deadlines.h"

namespace vemo::cloud::main {

struct NewEvent {
  std::string type;
  std::string occurred_at;  // YYYY-MM-DD
  json payload;             // an object, or null
};

json add_event(Context& ctx, const std::string& tenant_id, const std::string& matter_id, const NewEvent& event);
// By `occurredAt`, then in the order they were recorded.
Listing event_page(Context& ctx, const std::string& tenant_id, const std::string& matter_id, const Page& page);
std::optional<json> find_event(Context& ctx, const std::string& tenant_id, const std::string& matter_id,
                               const std::string& id);
json revoke_event(Context& ctx, const std::string& tenant_id, const std::string& id);  // the event as listed
std::vector<StandingEvent> standing_events(Context& ctx, const std::string& tenant_id, const std::string& matter_id);

}  // namespace vemo::cloud::main
