#pragma once
// Feedback a user sends from the desktop: kept per tenant and user, read back with its triage state.

#include <optional>
#include <string>

#include "core/body.h"
#include "core/context.h"
#include "core/records.h"

namespace vemo::cloud::main {

struct NewFeedback {
  std::string category;  // bug, suggestion, content, other
  std::string text;
  std::optional<std::string> page_ref;
};

// Status "new", no triage note yet.
json add_feedback(Context& ctx, const std::string& tenant_id, const std::string& user_id, const NewFeedback& feedback);
// The user's own, newest first.
Listing feedback_page(Context& ctx, const std::string& tenant_id, const std::string& user_id, const Page& page);

}  // namespace vemo::cloud::main
