#include "iam/routes.h"

#include "iam/handlers.h"

namespace vemo::cloud::iam {

namespace {
const RouteEntry kTable[] = {
    {"POST", "/sessions", Access::open, sign_in},
    {"DELETE", "/sessions/current", Access::user, sign_out},
    {"POST", "/email-verifications", Access::open, request_email_code},
    {"POST", "/users", Access::open, register_user},
    {"POST", "/users/password-resets", Access::open, reset_password},
    {"GET", "/users/me", Access::user, me},
    {"GET", "/users/me/tenants", Access::user, my_tenants},
    {"PUT", "/users/me/password", Access::user, set_password},
    {"PUT", "/users/me/profile", Access::user, set_profile},
    {"POST", "/users/me/memberships", Access::user, accept_invitation},
    {"GET", "/roles", Access::user, roles},
    {"GET", "/access/tenants/{tenantId}", Access::member, tenant_access},
    {"POST", "/tenants", Access::user, create_tenant},
    {"GET", "/tenants/{tenantId}", Access::member, get_tenant},
    {"PATCH", "/tenants/{tenantId}", Access::member, rename_tenant},
    {"GET", "/tenants/{tenantId}/members", Access::member, list_members},
    {"PUT", "/tenants/{tenantId}/members/{userId}/role", Access::member, set_member_role},
    {"DELETE", "/tenants/{tenantId}/members/{userId}", Access::member, remove_member},
    {"GET", "/tenants/{tenantId}/invitations", Access::member, list_invitations},
    {"POST", "/tenants/{tenantId}/invitations", Access::member, invite},
    {"DELETE", "/tenants/{tenantId}/invitations/{invitationId}", Access::member, revoke_invitation},
};
}  // namespace

const std::span<const RouteEntry> kRoutes(kTable);

}  // namespace vemo::cloud::iam
