#include "core/auth.h"
#include "core/body.h"
#include "core/errors.h"
#include "iam/handlers.h"
#include "iam/tenants.h"

namespace vemo::cloud::iam {

namespace {
// The member rules: managers act on others below the owner; ownership moves only by the owner's hand.
void check_target(Request& r) {
  require_manager(r);
  const std::string& target = r.param("userId");
  auto role = auth::role_of(r.ctx, r.tenant_id, target);
  if (!role) throw errors::not_found();
  if (target == r.user_id || *role == "owner" || auth::rank(*role) > auth::rank(r.role)) throw errors::forbidden();
}
}  // namespace

void require_manager(const Request& r) {
  if (auth::rank(r.role) < auth::rank("admin")) throw errors::forbidden();
}

Response my_tenants(Request& r) { return Response::of(tenants_of(r.ctx, r.user_id)); }

Response roles(Request&) {
  return Response::of(json::array({{{"key", "owner"}, {"name", "所有者"}},
                                   {{"key", "admin"}, {"name", "管理员"}},
                                   {{"key", "member"}, {"name", "成员"}}}));
}

Response tenant_access(Request& r) { return Response::of({{"tenantId", r.tenant_id}, {"role", r.role}}); }

Response create_tenant(Request& r) {
  Fields f(r.body_json());
  auto name = f.line("name", true, 100);
  f.check();
  json t = tenant_json(create_tenant(r.ctx, *name, "team", r.user_id));
  t["role"] = "owner";
  return Response::of(t, 201);
}

Response get_tenant(Request& r) {
  auto t = find_tenant(r.ctx, r.tenant_id);
  if (!t) throw errors::not_found();
  json out = tenant_json(*t);
  out["role"] = r.role;
  return Response::of(out);
}

Response rename_tenant(Request& r) {
  require_manager(r);
  Fields f(r.body_json());
  auto name = f.line("name", true, 100);
  f.check();
  rename_tenant(r.ctx, r.tenant_id, *name);
  return get_tenant(r);
}

Response list_members(Request& r) { return Response::of(member_page(r.ctx, r.tenant_id, page_of(r))); }

Response set_member_role(Request& r) {
  Fields f(r.body_json());
  auto role = f.one_of("role", {"owner", "admin", "member"}, true);
  f.check();
  check_target(r);
  if (*role == "owner" && r.role != "owner") throw errors::forbidden();
  set_member_role(r.ctx, r.tenant_id, r.param("userId"), *role, r.user_id);
  return Response::empty();
}

Response remove_member(Request& r) {
  check_target(r);
  remove_member(r.ctx, r.tenant_id, r.param("userId"));
  return Response::empty();
}

}  // namespace vemo::cloud::iam
