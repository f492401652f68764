#pragma once
// Invitations to a team, kept as records of kind "invitation" and found by the digest of their token.

#include <optional>
#include <string>

#include "core/body.h"
#include "core/context.h"
#include "core/records.h"

namespace vemo::cloud::iam {

struct NewInvitation {
  Record record;
  std::string token;  // sent once, never stored
};

NewInvitation create_invitation(Context& ctx, const std::string& tenant_id, const std::string& email,
                                const std::string& invited_by);
std::optional<Record> find_invitation_by_token(Context& ctx, const std::string& token);
void mark_accepted(Context& ctx, const Record& invitation);
void mark_revoked(Context& ctx, const Record& invitation);
Record get_invitation(Context& ctx, const std::string& tenant_id, const std::string& id);  // 404
Listing invitation_page(Context& ctx, const std::string& tenant_id, const Page& page);  // newest first

// The record as the web client reads it: with its tenantId.
json invitation_json(const Record& rec);

}  // namespace vemo::cloud::iam
