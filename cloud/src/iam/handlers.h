#pragma once
// The iam service's request handlers: they read the request, check the rules and call the models.

#include "core/http.h"
#include "iam/users.h"

namespace vemo::cloud::iam {

// Sessions, registration, codes, the signed-in user (account_handlers.cpp).
Response sign_in(Request& r);
Response sign_out(Request& r);
Response request_email_code(Request& r);
Response register_user(Request& r);
Response reset_password(Request& r);
Response me(Request& r);
Response set_password(Request& r);
Response set_profile(Request& r);

// Tenants, members and roles (tenant_handlers.cpp).
Response my_tenants(Request& r);
Response roles(Request& r);
Response tenant_access(Request& r);
Response create_tenant(Request& r);
Response get_tenant(Request& r);
Response rename_tenant(Request& r);
Response list_members(Request& r);
Response set_member_role(Request& r);
Response remove_member(Request& r);

// Invitations (invitation_handlers.cpp).
Response accept_invitation(Request& r);
Response list_invitations(Request& r);
Response invite(Request& r);
Response revoke_invitation(Request& r);

// Shared by the handlers.
User current_user(Request& r);           // 401 when the session's user is gone
void require_manager(const Request& r);  // 403 below admin

}  // namespace vemo::cloud::iam
