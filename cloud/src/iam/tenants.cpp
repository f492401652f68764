#include "iam/tenants.h"

namespace vemo::cloud::iam {

namespace {
Tenant read_tenant(const Stmt& st) {
  return Tenant{st.text(0), st.text(1), st.text(2), st.integer(3), st.integer(4), st.integer(5)};
}
}  // namespace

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
  Tx tx(db);
  db.run("INSERT INTO tenants(id, name, type, version, created_at, updated_at) VALUES (?, ?, ?, 1, ?, ?)", t.id, t.name,
         t.type, t.created_at, t.updated_at);
  add_member(ctx, t.id, owner_id, "owner");
  tx.commit();
  return t;
}

void rename_tenant(Context& ctx, const std::string& id, const std::string& name) {
  ctx.db.conn().run("UPDATE tenants SET name = ?, version = version + 1, updated_at = ? WHERE id = ?", name,
                    ctx.clock.now_ms(), id);
}

json tenants_of(Context& ctx, const std::string& user_id) {
  auto st = ctx.db.conn().query(
      "SELECT t.id, t.name, t.type, m.role FROM memberships m JOIN tenants t ON t.id = m.tenant_id "
      "WHERE m.user_id = ? ORDER BY m.created_at, m.rowid",  // joined in the same millisecond: in order of joining
      user_id);
  json list = json::array();
  while (st.step()) list.push_back({{"id", st.text(0)}, {"name", st.text(1)}, {"type", st.text(2)}, {"role", st.text(3)}});
  return list;
}

void add_member(Context& ctx, const std::string& tenant_id, const std::string& user_id, const std::string& role) {
  ctx.db.conn().run(
      "INSERT INTO memberships(tenant_id, user_id, role, created_at) VALUES (?, ?, ?, ?) "
      "ON CONFLICT(tenant_id, user_id) DO NOTHING",
      tenant_id, user_id, role, ctx.clock.now_ms());
}

json member_page(Context& ctx, const std::string& tenant_id, const Page& page) {
  Db& db = ctx.db.conn();
  auto count = db.query("SELECT count(*) FROM memberships WHERE tenant_id = ?", tenant_id);
  count.step();
  auto st = db.query(
      "SELECT u.id, u.email, u.profile, m.role, m.created_at FROM memberships m JOIN users u ON u.id = m.user_id "
      "WHERE m.tenant_id = ? ORDER BY m.created_at, u.id LIMIT ? OFFSET ?",
      tenant_id, page.size, page.offset());
  json records = json::array();
  while (st.step()) {
    json profile = json::parse(st.text(2));
    records.push_back({{"userId", st.text(0)},
                       {"email", st.text(1)},
                       {"name", profile.value("name", "")},
                       {"role", st.text(3)},
                       {"createdAt", iso_instant(st.integer(4))}});
  }
  return {{"records", records}, {"total", count.integer(0)}};
}

std::vector<std::string> member_ids(Context& ctx, const std::string& tenant_id) {
  auto st = ctx.db.conn().query("SELECT user_id FROM memberships WHERE tenant_id = ? ORDER BY created_at, rowid",
                                tenant_id);
  std::vector<std::string> out;
  while (st.step()) out.push_back(st.text(0));
  return out;
}

void set_member_role(Context& ctx, const std::string& tenant_id, const std::string& user_id, const std::string& role,
                     const std::string& current_owner_id) {
  Db& db = ctx.db.conn();
  Tx tx(db);
  if (role == "owner") {
    db.run("UPDATE memberships SET role = 'admin' WHERE tenant_id = ? AND user_id = ?", tenant_id, current_owner_id);
  }
  db.run("UPDATE memberships SET role = ? WHERE tenant_id = ? AND user_id = ?", role, tenant_id, user_id);
  tx.commit();
}

void remove_member(Context& ctx, const std::string& tenant_id, const std::string& user_id) {
  ctx.db.conn().run("DELETE FROM memberships WHERE tenant_id = ? AND user_id = ?", tenant_id, user_id);
}

}  // namespace vemo::cloud::iam
