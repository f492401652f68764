#include "core/auth.h"
#include "core/body.h"
#include "core/errors.h"
#include "iam/email_codes.h"
#include "iam/handlers.h"

namespace vemo::cloud::iam {

namespace {
// A new password with the e-mail code that allows it.
struct CodedPassword {
  std::string verification_id;
  std::string code;
  std::string password;
};

CodedPassword coded_password(Fields& f) {
  auto id = f.text("verificationId", true, 64);
  auto code = f.text("code", true, 32);
  auto password = f.password("password");
  return {id.value_or(""), trim(code.value_or("")), password.value_or("")};
}

// Hashes the new password on a worker, stores it and ends sessions (all but `keep`).
Response change_password(Context& ctx, const std::string& user_id, const std::string& password,
                         const std::string& keep) {
  return Response::later([&ctx, user_id, password, keep]() -> std::function<Response()> {
    std::string hash = auth::hash_password(password);
    return [&ctx, user_id, hash, keep]() -> Response {
      Tx tx(ctx.db.conn());
      set_password_hash(ctx, user_id, hash);
      auth::end_sessions(ctx, user_id, keep);
      tx.commit();
      return Response::empty();
    };
  });
}
}  // namespace

User current_user(Request& r) {
  auto u = find_user(r.ctx, r.user_id);
  if (!u) throw errors::unauthorized();
  return *u;
}

Response sign_in(Request& r) {
  Fields f(r.body_json());
  auto email = f.line("email", true, 254);
  f.one_of("method", {"password"}, true);
  auto password = f.text("password", true, 1024);
  f.check();
  auto user = find_user_by_email(r.ctx, *email);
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
  auth::end_session(r.ctx, r.token_hash);
  return Response::empty();
}

Response request_email_code(Request& r) {
  Fields f(r.body_json());
  auto email = f.email("email");
  auto purpose = f.one_of("purpose", {"registration", "password"}, true);
  f.check();
  bool known = find_user_by_email(r.ctx, *email).has_value();
  if (*purpose == "registration" && known) throw errors::email_taken();
  bool send = *purpose == "registration" || known;
  IssuedCode issued = issue_code(r.ctx, *email, *purpose, send);
  if (send) {
    r.ctx.outbox.send({{"at", iso_instant(r.ctx.clock.now_ms())},
                       {"to", *email},
                       {"purpose", *purpose},
                       {"verificationId", issued.verification_id},
                       {"code", issued.code}});
  }
  return Response::of({{"verificationId", issued.verification_id}});
}

Response register_user(Request& r) {
  Fields f(r.body_json());
  auto email = f.email("email");
  CodedPassword given = coded_password(f);
  f.check();
  if (find_user_by_email(r.ctx, *email)) throw errors::email_taken();
  redeem_code(r.ctx, given.verification_id, *email, "registration", given.code);
  Context& ctx = r.ctx;
  return Response::later([&ctx, email = *email, pw = given.password]() -> std::function<Response()> {
    std::string hash = auth::hash_password(pw);
    return [&ctx, email, hash]() -> Response { return Response::of(user_json(create_user(ctx, email, hash)), 201); };
  });
}

Response reset_password(Request& r) {
  Fields f(r.body_json());
  auto email = f.email("email");
  CodedPassword given = coded_password(f);
  f.check();
  redeem_code(r.ctx, given.verification_id, *email, "password", given.code);
  auto u = find_user_by_email(r.ctx, *email);
  if (!u) throw errors::verification_failed();
  return change_password(r.ctx, u->id, given.password, {});
}

Response me(Request& r) { return Response::of(user_json(current_user(r))); }

Response set_password(Request& r) {
  Fields f(r.body_json());
  CodedPassword given = coded_password(f);
  f.check();
  User u = current_user(r);
  redeem_code(r.ctx, given.verification_id, u.email, "password", given.code);
  return change_password(r.ctx, u.id, given.password, r.token_hash);
}

Response set_profile(Request& r) {
  Fields f(r.body_json());
  User u = current_user(r);
  json profile = u.profile.is_object() ? u.profile : json::object();
  for (const char* key : kProfileKeys) {
    auto v = std::string_view(key) == "name" ? f.line(key, false, 100) : f.text(key, false, 100);
    if (v) profile[key] = trim(*v);
  }
  f.check();
  set_profile(r.ctx, u, profile);
  u.profile = profile;
  return Response::of(user_json(u));
}

}  // namespace vemo::cloud::iam
