#include "iam/invitations.h"

#include "lib/text/sha256.h"

namespace vemo::cloud::iam {

namespace {
constexpr char kKind[] = "invitation";
constexpr int64_t kInvitationLifetimeMs = 7LL * 24 * 3600 * 1000;
}  // namespace

NewInvitation create_invitation(Context& ctx, const std::string& tenant_id, const std::string& email,
                                const std::string& invited_by) {
  std::string token = random_token(18);
  int64_t now = ctx.clock.now_ms();
  Record rec = ctx.records->create(tenant_id, kKind, "",
                                   {{"email", email},
                                    {"role", "member"},
                                    {"status", "pending"},
                                    {"invitedBy", invited_by},
                                    {"sentAt", iso_instant(now)},
                                    {"expiresAt", iso_instant(now + kInvitationLifetimeMs)}},
                                   sha256_hex(token));
  return {std::move(rec), std::move(token)};
}

std::optional<Record> find_invitation_by_token(Context& ctx, const std::string& token) {
  return ctx.records->find_by_lookup(kKind, sha256_hex(token));
}

void mark_accepted(Context& ctx, const Record& invitation) {
  ctx.records->update(invitation.tenant_id, kKind, invitation.id,
                      {{"status", "accepted"}, {"acceptedAt", iso_instant(ctx.clock.now_ms())}});
}

void mark_revoked(Context& ctx, const Record& invitation) {
  ctx.records->update(invitation.tenant_id, kKind, invitation.id, {{"status", "revoked"}});
}

Record get_invitation(Context& ctx, const std::string& tenant_id, const std::string& id) {
  return ctx.records->get(tenant_id, kKind, id);
}

Listing invitation_page(Context& ctx, const std::string& tenant_id, const Page& page) {
  Listing l = ctx.records->list(tenant_id, kKind, "", page, true);
  for (auto& rec : l.records) rec["tenantId"] = tenant_id;
  return l;
}

json invitation_json(const Record& rec) {
  json out = rec.to_json();
  out["tenantId"] = rec.tenant_id;
  return out;
}

}  // namespace vemo::cloud::iam
