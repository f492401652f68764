#pragma once
// Users over SQLite. Every user owns a personal tenant named after them.

#include <optional>
#include <string>

#include "core/context.h"
#include "core/http.h"

namespace vemo::cloud::iam {

inline constexpr const char* kProfileKeys[] = {"name", "firm", "licenseNo", "phone", "title"};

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
// Creates the user with its profile and a personal tenant; a taken e-mail raises EMAIL_TAKEN.
User create_user(Context& ctx, const std::string& email, const std::string& password_hash,
                 const json& profile = json::object());
void set_password_hash(Context& ctx, const std::string& user_id, const std::string& hash);
// Stores the profile; the personal tenant follows the profile's name.
void set_profile(Context& ctx, const User& user, const json& profile);

// The user's name, or the e-mail's local part while the name is empty.
std::string personal_tenant_name(const std::string& email, const json& profile);

}  // namespace vemo::cloud::iam
