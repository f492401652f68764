#pragma once
// Tenants and memberships over SQLite.

#include <optional>
#include <string>
#include <vector>

#include "core/body.h"
#include "core/context.h"
#include "core/http.h"

namespace vemo::cloud::iam {

struct Tenant {
  std::string id;
  std::string name;
  std::string type;  // "personal" or "team"
  int64_t version = 1;
  int64_t created_at = 0;
  int64_t updated_at = 0;
};

json tenant_json(const Tenant& t);
std::optional<Tenant> find_tenant(Context& ctx, const std::string& id);
Tenant create_tenant(Context& ctx, const std::string& name, const std::string& type, const std::string& owner_id);
void rename_tenant(Context& ctx, const std::string& id, const std::string& name);

// {id, name, type, role} of each tenant the user belongs to, in the order of joining.
json tenants_of(Context& ctx, const std::string& user_id);

// Adds the user with `role`; an existing membership is left as it is.
void add_member(Context& ctx, const std::string& tenant_id, const std::string& user_id, const std::string& role);
// {records: [{userId, email, name, role, createdAt}], total}
json member_page(Context& ctx, const std::string& tenant_id, const Page& page);
std::vector<std::string> member_ids(Context& ctx, const std::string& tenant_id);  // in the order of joining
// Gives `user_id` the role; a new owner takes over from `current_owner_id`, who becomes an admin.
void set_member_role(Context& ctx, const std::string& tenant_id, const std::string& user_id, const std::string& role,
                     const std::string& current_owner_id);
void remove_member(Context& ctx, const std::string& tenant_id, const std::string& user_id);

}  // namespace vemo::cloud::iam
