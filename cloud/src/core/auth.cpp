#include "core/auth.h"

#include <sodium.h>

#include <stdexcept>

#include "lib/text/sha256.h"

namespace vemo::cloud::auth {

std::string hash_password(const std::string& password) {
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
    throw std::runtime_error("password hashing ran out of memory");
  }
  return out;
}

bool verify_password(const std::string& hash, const std::string& password) {
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

const std::string& decoy_hash() {
  static const std::string kHash = hash_password(random_token(24));
  return kHash;
}

std::string token_digest(const std::string& token) { return sha256_hex(token); }

std::string create_session(Context& ctx, const std::string& user_id) {
  std::string token = random_token(32);
  int64_t now = ctx.clock.now_ms();
  // Expired sessions are of no further use; drop them as new ones are made.
  ctx.db.conn().run("DELETE FROM sessions WHERE expires_at <= ?", now);
  ctx.db.conn().run("INSERT INTO sessions(token_hash, user_id, created_at, expires_at) VALUES (?, ?, ?, ?)",
                    token_digest(token), user_id, now, now + ctx.options.token_ttl_s * 1000);
  return token;
}

std::optional<std::string> session_user(Context& ctx, const std::string& digest) {
  auto st = ctx.db.conn().query("SELECT user_id FROM sessions WHERE token_hash = ? AND expires_at > ?", digest,
                                ctx.clock.now_ms());
  if (!st.step()) return std::nullopt;
  return st.text(0);
}

void end_session(Context& ctx, const std::string& digest) {
  ctx.db.conn().run("DELETE FROM sessions WHERE token_hash = ?", digest);
}

void end_sessions(Context& ctx, const std::string& user_id, const std::string& except_digest) {
  ctx.db.conn().run("DELETE FROM sessions WHERE user_id = ? AND token_hash <> ?", user_id, except_digest);
}

std::optional<std::string> role_of(Context& ctx, const std::string& tenant_id, const std::string& user_id) {
  auto st = ctx.db.conn().query("SELECT role FROM memberships WHERE tenant_id = ? AND user_id = ?", tenant_id,
                                user_id);
  if (!st.step()) return std::nullopt;
  return st.text(0);
}

int rank(const std::string& role) {
  if (role == "owner") return 3;
  if (role == "admin") return 2;
  if (role == "member") return 1;
  return 0;
}

}  // namespace vemo::cloud::auth
