// The iam service: sessions, the signed-in user, e-mail codes, tenants, members and invitations.

#include "accounts.h"
#include "auth.h"
#include "body.h"
#include "errors.h"
#include "records.h"
#include "services.h"

namespace vemo::cloud {

namespace {

using accounts::User;

constexpr int64_t kCodeLifetimeMs = 10 * 60 * 1000;
constexpr int kCodeTries = 5;
constexpr int64_t kInvitationLifetimeMs = 7LL * 24 * 3600 * 1000;
const char* const kProfileKeys[] = {"name", "firm", "licenseNo", "phone", "title"};

User current_user(Request& r) {
  auto u = accounts::find_user(r.ctx, r.user_id);
  if (!u) throw errors::unauthorized();
  return *u;
}

void require_manager(const Request& r) {
  if (auth::rank(r.role) < auth::rank("admin")) throw errors::forbidden();
}

// ---- e-mail codes ----

std::string code_digest(Context& ctx, const std::string& verification_id, const std::string& code) {
  return hex(hmac_sha256(ctx.secret, verification_id + ":" + code));
}

// Consumes the code when it fits e-mail, purpose and verificationId; otherwise counts a wrong try.
void redeem_code(Context& ctx, const std::string& verification_id, const std::string& email, const std::string& purpose,
                 const std::string& code) {
  Db& db = ctx.db.conn();
  Tx tx(db);
  auto st = db.query(
      "SELECT email, purpose, code_hash, attempts, expires_at, used_at FROM email_codes WHERE verification_id = ?",
      verification_id);
  if (!st.step()) throw errors::verification_failed();
  bool usable = st.text(0) == lower_ascii(email) && st.text(1) == purpose && !st.is_null(2) &&
                st.integer(3) < kCodeTries && st.integer(4) > ctx.clock.now_ms() && st.is_null(5);
  if (usable && equal_secret(st.text(2), code_digest(ctx, verification_id, code))) {
    db.run("UPDATE email_codes SET used_at = ? WHERE verification_id = ?", ctx.clock.now_ms(), verification_id);
    tx.commit();
    return;
  }
  db.run("UPDATE email_codes SET attempts = attempts + 1 WHERE verification_id = ?", verification_id);
  tx.commit();
  throw errors::verification_failed();
}

Response request_email_code(Request& r) {
  Fields f(r.body_json());
  auto email = f.email("email");
  auto purpose = f.one_of("purpose", {"registration", "password"}, true);
  f.check();
  bool known = accounts::find_user_by_email(r.ctx, *email).has_value();
  if (*purpose == "registration" && known) throw errors::email_taken();
  std::string id = new_uuid();
  std::string code = random_digits(6);
  int64_t now = r.ctx.clock.now_ms();
  // An unknown address asking for a password code gets an id that can never be redeemed, so the
  // answer does not tell who has an account.
  bool send = *purpose == "registration" || known;
  r.ctx.db.conn().run(
      "INSERT INTO email_codes(verification_id, email, purpose, code_hash, expires_at) VALUES (?, ?, ?, ?, ?)", id,
      lower_ascii(*email), *purpose,
      send ? std::optional<std::string>(code_digest(r.ctx, id, code)) : std::nullopt, now + kCodeLifetimeMs);
  if (send) {
    r.ctx.outbox.send({{"at", iso_instant(now)},
                       {"to", *email},
                       {"purpose", *purpose},
                       {"verificationId", id},
                       {"code", code}});
  }
  return Response::of({{"verificationId", id}});
}

struct CodeFields {
  std::string verification_id;
  std::string code;
};

CodeFields code_fields(Fields& f) {
  auto id = f.text("verificationId", true, 64);
  auto code = f.text("code", true, 32);
  return {id.value_or(""), trim(code.value_or(""))};
}

// ---- sessions ----

Response sign_in(Request& r) {
  Fields f(r.body_json());
  auto email = f.text("email", true, 254);
  f.one_of("method", {"password"}, true);
  auto password = f.text("password", true, 1024);
  f.check();
  auto user = accounts::find_user_by_email(r.ctx, trim(*email));
  std::string hash = user ? user->password_hash : std::string();
  std::string user_id = user ? user->id : std::string();
  Context& ctx = r.ctx;
  return Response::later([&ctx, hash, user_id, pw = *password]() -> std::function<Response()> {
    bool ok = auth::verify_password(hash.empty() ? auth::decoy_hash() : hash, pw) && !user_id.empty();
    return [&ctx, ok, user_id]() -> Response {
      if (!ok) throw errors::invalid_credentials();
      return Response::of({{"token", auth::create_session(ctx, user_id)}});
    };
  });
}

Response sign_out(Request& r) {
  r.ctx.db.conn().run("DELETE FROM sessions WHERE token_hash = ?", r.token_hash);
  return Response::empty();
}

// ---- the signed-in user ----

Response me(Request& r) { return Response::of(accounts::user_json(current_user(r))); }

Response my_tenants(Request& r) {
  auto st = r.ctx.db.conn().query(
      "SELECT t.id, t.name, t.type, m.role FROM memberships m JOIN tenants t ON t.id = m.tenant_id "
      "WHERE m.user_id = ? ORDER BY m.created_at, m.rowid",  // joined in the same millisecond: in order of joining
      r.user_id);
  json list = json::array();
  while (st.step()) list.push_back({{"id", st.text(0)}, {"name", st.text(1)}, {"type", st.text(2)}, {"role", st.text(3)}});
  return Response::of(list);
}

Response register_user(Request& r) {
  Fields f(r.body_json());
  auto email = f.email("email");
  auto codes = code_fields(f);
  auto password = f.password("password");
  f.check();
  if (accounts::find_user_by_email(r.ctx, *email)) throw errors::email_taken();
  redeem_code(r.ctx, codes.verification_id, *email, "registration", codes.code);
  Context& ctx = r.ctx;
  return Response::later([&ctx, email = *email, pw = *password]() -> std::function<Response()> {
    std::string hash = auth::hash_password(pw);
    return [&ctx, email, hash]() -> Response {
      return Response::of(accounts::user_json(accounts::create_user(ctx, email, hash)), 201);
    };
  });
}

// Hashes the new password on a worker, stores it and ends sessions (all but `keep`).
Response change_password(Context& ctx, const std::string& user_id, const std::string& password,
                         const std::string& keep) {
  return Response::later([&ctx, user_id, password, keep]() -> std::function<Response()> {
    std::string hash = auth::hash_password(password);
    return [&ctx, user_id, hash, keep]() -> Response {
      Tx tx(ctx.db.conn());
      accounts::set_password_hash(ctx, user_id, hash);
      auth::end_sessions(ctx, user_id, keep);
      tx.commit();
      return Response::empty();
    };
  });
}

Response set_password(Request& r) {
  Fields f(r.body_json());
  auto codes = code_fields(f);
  auto password = f.password("password");
  f.check();
  User u = current_user(r);
  redeem_code(r.ctx, codes.verification_id, u.email, "password", codes.code);
  return change_password(r.ctx, u.id, *password, r.token_hash);
}

Response reset_password(Request& r) {
  Fields f(r.body_json());
  auto email = f.email("email");
  auto codes = code_fields(f);
  auto password = f.password("password");
  f.check();
  redeem_code(r.ctx, codes.verification_id, *email, "password", codes.code);
  auto u = accounts::find_user_by_email(r.ctx, *email);
  if (!u) throw errors::verification_failed();
  return change_password(r.ctx, u->id, *password, {});
}

Response set_profile(Request& r) {
  const json& body = r.body_json();
  Fields f(body);
  User u = current_user(r);
  json profile = u.profile.is_object() ? u.profile : json::object();
  for (const char* key : kProfileKeys) {
    if (auto v = f.text(key, false, 100)) profile[key] = trim(*v);
  }
  f.check();
  accounts::set_profile(r.ctx, u.id, profile);
  u.profile = profile;
  return Response::of(accounts::user_json(u));
}

// ---- invitations ----

json invitation_json(const Record& rec) {
  json out = rec.to_json();
  out["tenantId"] = rec.tenant_id;
  return out;
}

Response accept_invitation(Request& r) {
  Fields f(r.body_json());
  auto token = f.text("token", true, 200);
  f.check();
  User u = current_user(r);
  auto rec = r.ctx.records->find_by_lookup("invitation", sha256_hex(trim(*token)));
  ApiError invalid = errors::of(400, "INVITATION_INVALID", "邀请码无效或已失效", "token");
  if (!rec || rec->data.value("status", "") != "pending") throw invalid;
  auto expires = parse_iso_instant(rec->data.value("expiresAt", ""));
  if (!expires || *expires <= r.ctx.clock.now_ms()) throw invalid;
  if (lower_ascii(rec->data.value("email", "")) != lower_ascii(u.email)) {
    throw errors::of(403, "INVITATION_EMAIL_MISMATCH", "这份邀请不是发给当前账号的", "token");
  }
  auto tenant = accounts::find_tenant(r.ctx, rec->tenant_id);
  if (!tenant) throw invalid;
  Tx tx(r.ctx.db.conn());
  std::string role = rec->data.value("role", "member");
  if (auto existing = auth::role_of(r.ctx, tenant->id, u.id)) {
    role = *existing;
  } else {
    accounts::add_member(r.ctx, tenant->id, u.id, role);
  }
  r.ctx.db.conn().run(
      "UPDATE records SET data = json_set(data, '$.status', 'accepted', '$.acceptedAt', ?), version = version + 1, "
      "updated_at = ? WHERE id = ?",
      iso_instant(r.ctx.clock.now_ms()), r.ctx.clock.now_ms(), rec->id);
  tx.commit();
  return Response::of({{"tenantId", tenant->id}, {"tenantName", tenant->name}, {"role", role}});
}

Response list_invitations(Request& r) {
  require_manager(r);
  Page page = page_of(r);
  Listing l = r.ctx.records->list(r.tenant_id, "invitation", "", page, true);
  for (auto& rec : l.records) rec["tenantId"] = r.tenant_id;
  return Response::of(l.to_json());
}

Response invite(Request& r) {
  require_manager(r);
  Fields f(r.body_json());
  auto email = f.email("email");
  f.check();
  auto tenant = accounts::find_tenant(r.ctx, r.tenant_id);
  if (!tenant) throw errors::not_found();
  if (tenant->type == "personal") throw errors::of(400, "PERSONAL_TENANT", "个人空间不能邀请成员");
  if (auto invitee = accounts::find_user_by_email(r.ctx, *email)) {
    if (auth::role_of(r.ctx, r.tenant_id, invitee->id)) {
      throw errors::of(409, "ALREADY_MEMBER", "该邮箱已是团队成员", "email");
    }
  }
  std::string token = random_token(18);
  int64_t now = r.ctx.clock.now_ms();
  Record rec = r.ctx.records->create(r.tenant_id, "invitation", "",
                                     {{"email", *email},
                                      {"role", "member"},
                                      {"status", "pending"},
                                      {"invitedBy", r.user_id},
                                      {"sentAt", iso_instant(now)},
                                      {"expiresAt", iso_instant(now + kInvitationLifetimeMs)}},
                                     sha256_hex(token));
  r.ctx.outbox.send({{"at", iso_instant(now)}, {"to", *email}, {"purpose", "invitation"}, {"token", token}});
  return Response::of(invitation_json(rec), 201);
}

Response revoke_invitation(Request& r) {
  require_manager(r);
  Record rec = r.ctx.records->get(r.tenant_id, "invitation", r.param("invitationId"));
  std::string status = rec.data.value("status", "");
  if (status == "accepted") throw errors::of(409, "INVITATION_ACCEPTED", "邀请已被接受，不能撤回");
  if (status == "pending") r.ctx.records->update(r.tenant_id, "invitation", rec.id, {{"status", "revoked"}});
  return Response::empty();
}

// ---- tenants and members ----

Response create_tenant(Request& r) {
  Fields f(r.body_json());
  auto name = f.text("name", true, 100);
  f.check();
  Tx tx(r.ctx.db.conn());
  json t = accounts::tenant_json(accounts::create_tenant(r.ctx, trim(*name), "team", r.user_id));
  tx.commit();
  t["role"] = "owner";
  return Response::of(t, 201);
}

Response get_tenant(Request& r) {
  auto t = accounts::find_tenant(r.ctx, r.tenant_id);
  if (!t) throw errors::not_found();
  json out = accounts::tenant_json(*t);
  out["role"] = r.role;
  return Response::of(out);
}

Response rename_tenant(Request& r) {
  require_manager(r);
  Fields f(r.body_json());
  auto name = f.text("name", true, 100);
  f.check();
  accounts::rename_tenant(r.ctx, r.tenant_id, trim(*name));
  return get_tenant(r);
}

Response tenant_access(Request& r) { return Response::of({{"tenantId", r.tenant_id}, {"role", r.role}}); }

Response list_members(Request& r) {
  Page page = page_of(r);
  Db& db = r.ctx.db.conn();
  auto count = db.query("SELECT count(*) FROM memberships WHERE tenant_id = ?", r.tenant_id);
  count.step();
  auto st = db.query(
      "SELECT u.id, u.email, u.profile, m.role, m.created_at FROM memberships m JOIN users u ON u.id = m.user_id "
      "WHERE m.tenant_id = ? ORDER BY m.created_at, u.id LIMIT ? OFFSET ?",
      r.tenant_id, page.size, page.offset());
  json records = json::array();
  while (st.step()) {
    json profile = json::parse(st.text(2));
    records.push_back({{"userId", st.text(0)},
                       {"email", st.text(1)},
                       {"name", profile.value("name", "")},
                       {"role", st.text(3)},
                       {"createdAt", iso_instant(st.integer(4))}});
  }
  return Response::of({{"records", records}, {"total", count.integer(0)}});
}

// The member rules: managers act on others below the owner; ownership moves only by the owner's hand.
std::string target_role(Request& r) {
  require_manager(r);
  const std::string& target = r.param("userId");
  auto role = auth::role_of(r.ctx, r.tenant_id, target);
  if (!role) throw errors::not_found();
  if (target == r.user_id || *role == "owner" || auth::rank(*role) > auth::rank(r.role)) throw errors::forbidden();
  return *role;
}

Response set_member_role(Request& r) {
  Fields f(r.body_json());
  auto role = f.one_of("role", {"owner", "admin", "member"}, true);
  f.check();
  target_role(r);
  Db& db = r.ctx.db.conn();
  Tx tx(db);
  if (*role == "owner") {
    if (r.role != "owner") throw errors::forbidden();
    db.run("UPDATE memberships SET role = 'admin' WHERE tenant_id = ? AND user_id = ?", r.tenant_id, r.user_id);
  }
  db.run("UPDATE memberships SET role = ? WHERE tenant_id = ? AND user_id = ?", *role, r.tenant_id, r.param("userId"));
  tx.commit();
  return Response::empty();
}

Response remove_member(Request& r) {
  target_role(r);
  r.ctx.db.conn().run("DELETE FROM memberships WHERE tenant_id = ? AND user_id = ?", r.tenant_id, r.param("userId"));
  return Response::empty();
}

Response roles(Request&) {
  return Response::of(json::array({{{"key", "owner"}, {"name", "所有者"}},
                                   {{"key", "admin"}, {"name", "管理员"}},
                                   {{"key", "member"}, {"name", "成员"}}}));
}

}  // namespace

void add_iam_routes(Router& router) {
  const std::string p = "/api/iam";
  router.add("POST", p + "/sessions", Access::Public, sign_in);
  router.add("DELETE", p + "/sessions/current", Access::User, sign_out);
  router.add("POST", p + "/email-verifications", Access::Public, request_email_code);
  router.add("POST", p + "/users", Access::Public, register_user);
  router.add("POST", p + "/users/password-resets", Access::Public, reset_password);
  router.add("GET", p + "/users/me", Access::User, me);
  router.add("GET", p + "/users/me/tenants", Access::User, my_tenants);
  router.add("PUT", p + "/users/me/password", Access::User, set_password);
  router.add("PUT", p + "/users/me/profile", Access::User, set_profile);
  router.add("POST", p + "/users/me/memberships", Access::User, accept_invitation);
  router.add("GET", p + "/roles", Access::User, roles);
  router.add("GET", p + "/access/tenants/{tenantId}", Access::Member, tenant_access);
  router.add("POST", p + "/tenants", Access::User, create_tenant);
  router.add("GET", p + "/tenants/{tenantId}", Access::Member, get_tenant);
  router.add("PATCH", p + "/tenants/{tenantId}", Access::Member, rename_tenant);
  router.add("GET", p + "/tenants/{tenantId}/members", Access::Member, list_members);
  router.add("PUT", p + "/tenants/{tenantId}/members/{userId}/role", Access::Member, set_member_role);
  router.add("DELETE", p + "/tenants/{tenantId}/members/{userId}", Access::Member, remove_member);
  router.add("GET", p + "/tenants/{tenantId}/invitations", Access::Member, list_invitations);
  router.add("POST", p + "/tenants/{tenantId}/invitations", Access::Member, invite);
  router.add("DELETE", p + "/tenants/{tenantId}/invitations/{invitationId}", Access::Member, revoke_invitation);
}

}  // namespace vemo::cloud
