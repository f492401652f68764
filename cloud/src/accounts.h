#pragma once
// Users, tenants and memberships over SQLite.

#include <optional>
#include <string>

#include "context.h"
#include "http.h"

namespace vemo::cloud::accounts {

struct User {
  std::string id;
  std::string email;
  std::string password_hash;
  std::optional<std::string> personal_tenant_id;
  json profile;
  int64_t created_at = 0;
};

json user_json(const User& u);
std::optional<User> find_user(Context& ctx, const std::string& id);
std::optional<User> find_user_by_email(Context& ctx, const std::string& email);
// Creates the user with a personal tenant; a taken e-mail raises EMAIL_TAKEN.
User create_user(Context& ctx, const std::string& email, const std::string& password_hash);
void set_password_hash(Context& ctx, const std::string& user_id, const std::string& hash);
void set_profile(Context& ctx, const std::string& user_id, const json& profile);

struct Tenant {
  std::string id;
  std::string name;
  std::string type;
  int64_t version = 1;
  int64_t created_at = 0;
  int64_t updated_at = 0;
};

json tenant_json(const Tenant& t);
std::optional<Tenant> find_tenant(Context& ctx, const std::string& id);
Tenant create_tenant(Context& ctx, const std::string& name, const std::string& type, const std::string& owner_id);
void rename_tenant(Context& ctx, const std::string& id, const std::string& name);
void add_member(Context& ctx, const std::string& tenant_id, const std::string& user_id, const std::string& role);

}  // namespace vemo::cloud::accounts
