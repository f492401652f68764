#include "iam/users.h"

#include "core/errors.h"
#include "iam/tenants.h"

namespace vemo::cloud::iam {

namespace {
const char* kUserColumns = "id, email, password_hash, personal_tenant_id, profile, created_at";

User read_user(const Stmt& st) {
  return User{st.text(0), st.text(1), st.text(2), st.opt_text(3), json::parse(st.text(4)), st.integer(5)};
}
}  // namespace

json user_json(const User& u) {
  json profile = json::object();
  for (const char* key : kProfileKeys) {
    profile[key] = u.profile.contains(key) ? u.profile[key] : json("");
  }
  return {{"id", u.id},
          {"email", u.email},
          {"personalTenantId", u.personal_tenant_id ? json(*u.personal_tenant_id) : json(nullptr)},
          {"profile", profile},
          {"createdAt", iso_instant(u.created_at)}};
}

std::optional<User> find_user(Context& ctx, const std::string& id) {
  auto st = ctx.db.conn().query(std::string("SELECT ") + kUserColumns + " FROM users WHERE id = ?", id);
  if (!st.step()) return std::nullopt;
  return read_user(st);
}

std::optional<User> find_user_by_email(Context& ctx, const std::string& email) {
  auto st = ctx.db.conn().query(std::string("SELECT ") + kUserColumns + " FROM users WHERE email = ?", email);
  if (!st.step()) return std::nullopt;
  return read_user(st);
}

std::string personal_tenant_name(const std::string& email, const json& profile) {
  std::string name = profile.is_object() ? trim(profile.value("name", "")) : std::string();
  return name.empty() ? email.substr(0, email.find('@')) : name;
}

User create_user(Context& ctx, const std::string& email, const std::string& password_hash, const json& profile) {
  Db& db = ctx.db.conn();
  Tx tx(db);
  if (find_user_by_email(ctx, email)) throw errors::email_taken();
  User u{new_uuid(), email, password_hash, std::nullopt, profile, ctx.clock.now_ms()};
  db.run("INSERT INTO users(id, email, password_hash, profile, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?)",
         u.id, u.email, u.password_hash, dump(u.profile), u.created_at, u.created_at);
  Tenant personal = create_tenant(ctx, personal_tenant_name(email, profile), "personal", u.id);
  db.run("UPDATE users SET personal_tenant_id = ? WHERE id = ?", personal.id, u.id);
  u.personal_tenant_id = personal.id;
  tx.commit();
  return u;
}

void set_password_hash(Context& ctx, const std::string& user_id, const std::string& hash) {
  ctx.db.conn().run("UPDATE users SET password_hash = ?, updated_at = ? WHERE id = ?", hash, ctx.clock.now_ms(),
                    user_id);
}

void set_profile(Context& ctx, const User& user, const json& profile) {
  Db& db = ctx.db.conn();
  Tx tx(db);
  db.run("UPDATE users SET profile = ?, updated_at = ? WHERE id = ?", dump(profile), ctx.clock.now_ms(), user.id);
  std::string name = personal_tenant_name(user.email, profile);
  if (user.personal_tenant_id && personal_tenant_name(user.email, user.profile) != name) {
    rename_tenant(ctx, *user.personal_tenant_id, name);
  }
  tx.commit();
}

}  // namespace vemo::cloud::iam
