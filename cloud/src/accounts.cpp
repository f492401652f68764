#include "accounts.h"

#include "errors.h"

namespace vemo::cloud::accounts {

namespace {
const char* kUserColumns = "id, email, password_hash, personal_tenant_id, profile, created_at";

User read_user(const Stmt& st) {
  return User{st.text(0), st.text(1), st.text(2), st.opt_text(3), json::parse(st.text(4)), st.integer(5)};
}

Tenant read_tenant(const Stmt& st) {
  return Tenant{st.text(0), st.text(1), st.text(2), st.integer(3), st.integer(4), st.integer(5)};
}
}  // namespace

json user_json(const User& u) {
  json profile = json::object();
  for (const char* key : {"name", "firm", "licenseNo", "phone", "title"}) {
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

User create_user(Context& ctx, const std::string& email, const std::string& password_hash) {
  Db& db = ctx.db.conn();
  Tx tx(db);
  if (find_user_by_email(ctx, email)) throw errors::email_taken();
  User u{new_uuid(), email, password_hash, std::nullopt, json::object(), ctx.clock.now_ms()};
  db.run("INSERT INTO users(id, email, password_hash, profile, created_at, updated_at) VALUES (?, ?, ?, '{}', ?, ?)",
         u.id, u.email, u.password_hash, u.created_at, u.created_at);
  Tenant personal = create_tenant(ctx, "个人空间", "personal", u.id);
  db.run("UPDATE users SET personal_tenant_id = ? WHERE id = ?", personal.id, u.id);
  u.personal_tenant_id = personal.id;
  tx.commit();
  return u;
}

void set_password_hash(Context& ctx, const std::string& user_id, const std::string& hash) {
  ctx.db.conn().run("UPDATE users SET password_hash = ?, updated_at = ? WHERE id = ?", hash, ctx.clock.now_ms(),
                    user_id);
}

void set_profile(Context& ctx, const std::string& user_id, const json& profile) {
  ctx.db.conn().run("UPDATE users SET profile = ?, updated_at = ? WHERE id = ?", dump(profile), ctx.clock.now_ms(),
                    user_id);
}

json tenant_json(const Tenant& t) {
  return {{"id", t.id},
          {"name", t.name},
          {"type", t.type},
          {"version", t.version},
          {"createdAt", iso_instant(t.created_at)},
          {"updatedAt", iso_instant(t.updated_at)}};
}

std::optional<Tenant> find_tenant(Context& ctx, const std::string& id) {
  auto st = ctx.db.conn().query("SELECT id, name, type, version, created_at, updated_at FROM tenants WHERE id = ?", id);
  if (!st.step()) return std::nullopt;
  return read_tenant(st);
}

Tenant create_tenant(Context& ctx, const std::string& name, const std::string& type, const std::string& owner_id) {
  Tenant t{new_uuid(), name, type, 1, ctx.clock.now_ms(), ctx.clock.now_ms()};
  Db& db = ctx.db.conn();
  db.run("INSERT INTO tenants(id, name, type, version, created_at, updated_at) VALUES (?, ?, ?, 1, ?, ?)", t.id, t.name,
         t.type, t.created_at, t.updated_at);
  add_member(ctx, t.id, owner_id, "owner");
  return t;
}

void rename_tenant(Context& ctx, const std::string& id, const std::string& name) {
  ctx.db.conn().run("UPDATE tenants SET name = ?, version = version + 1, updated_at = ? WHERE id = ?", name,
                    ctx.clock.now_ms(), id);
}

void add_member(Context& ctx, const std::string& tenant_id, const std::string& user_id, const std::string& role) {
  ctx.db.conn().run(
      "INSERT INTO memberships(tenant_id, user_id, role, created_at) VALUES (?, ?, ?, ?) "
      "ON CONFLICT(tenant_id, user_id) DO NOTHING",
      tenant_id, user_id, role, ctx.clock.now_ms());
}

}  // namespace vemo::cloud::accounts
