#include "core/auth.h"
#include "core/body.h"
#include "core/errors.h"
#include "iam/handlers.h"
#include "iam/invitations.h"
#include "iam/tenants.h"

namespace vemo::cloud::iam {

Response accept_invitation(Request& r) {
  Fields f(r.body_json());
  auto token = f.text("token", true, 200);
  f.check();
  User u = current_user(r);
  auto rec = find_invitation_by_token(r.ctx, trim(*token));
  ApiError invalid = errors::of(400, "INVITATION_INVALID", "邀请码无效或已失效", "token");
  if (!rec || rec->data.value("status", "") != "pending") throw invalid;
  auto expires = parse_iso_instant(rec->data.value("expiresAt", ""));
  if (!expires || *expires <= r.ctx.clock.now_ms()) throw invalid;
  if (lower_ascii(rec->data.value("email", "")) != lower_ascii(u.email)) {
    throw errors::of(403, "INVITATION_EMAIL_MISMATCH", "这份邀请不是发给当前账号的", "token");
  }
  auto tenant = find_tenant(r.ctx, rec->tenant_id);
  if (!tenant) throw invalid;
  Tx tx(r.ctx.db.conn());
  std::string role = rec->data.value("role", "member");
  if (auto existing = auth::role_of(r.ctx, tenant->id, u.id)) {
    role = *existing;
  } else {
    add_member(r.ctx, tenant->id, u.id, role);
  }
  mark_accepted(r.ctx, *rec);
  tx.commit();
  return Response::of({{"tenantId", tenant->id}, {"tenantName", tenant->name}, {"role", role}});
}

Response list_invitations(Request& r) {
  require_manager(r);
  return Response::of(invitation_page(r.ctx, r.tenant_id, page_of(r)).to_json());
}

Response invite(Request& r) {
  require_manager(r);
  Fields f(r.body_json());
  auto email = f.email("email");
  f.check();
  auto tenant = find_tenant(r.ctx, r.tenant_id);
  if (!tenant) throw errors::not_found();
  if (tenant->type == "personal") throw errors::of(400, "PERSONAL_TENANT", "个人空间不能邀请成员");
  if (auto invitee = find_user_by_email(r.ctx, *email)) {
    if (auth::role_of(r.ctx, r.tenant_id, invitee->id)) {
      throw errors::of(409, "ALREADY_MEMBER", "该邮箱已是团队成员", "email");
    }
  }
  NewInvitation sent = create_invitation(r.ctx, r.tenant_id, *email, r.user_id);
  r.ctx.outbox.send(
      {{"at", sent.record.data["sentAt"]}, {"to", *email}, {"purpose", "invitation"}, {"token", sent.token}});
  return Response::of(invitation_json(sent.record), 201);
}

Response revoke_invitation(Request& r) {
  require_manager(r);
  Record rec = get_invitation(r.ctx, r.tenant_id, r.param("invitationId"));
  std::string status = rec.data.value("status", "");
  if (status == "accepted") throw errors::of(409, "INVITATION_ACCEPTED", "邀请已被接受，不能撤回");
  if (status == "pending") mark_revoked(r.ctx, rec);
  return Response::empty();
}

}  // namespace vemo::cloud::iam
