#include "iam/email_codes.h"

#include "core/errors.h"

namespace vemo::cloud::iam {

namespace {
constexpr int64_t kCodeLifetimeMs = 10 * 60 * 1000;
constexpr int kCodeTries = 5;

std::string code_digest(Context& ctx, const std::string& verification_id, const std::string& code) {
  return hex(hmac_sha256(ctx.secret, verification_id + ":" + code));
}
}  // namespace

IssuedCode issue_code(Context& ctx, const std::string& email, const std::string& purpose, bool redeemable) {
  IssuedCode issued{new_uuid(), random_digits(6)};
  ctx.db.conn().run(
      "INSERT INTO email_codes(verification_id, email, purpose, code_hash, expires_at) VALUES (?, ?, ?, ?, ?)",
      issued.verification_id, lower_ascii(email), purpose,
      redeemable ? std::optional<std::string>(code_digest(ctx, issued.verification_id, issued.code)) : std::nullopt,
      ctx.clock.now_ms() + kCodeLifetimeMs);
  return issued;
}

void redeem_code(Context& ctx, const std::string& verification_id, const std::string& email,
                 const std::string& purpose, const std::string& code) {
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

}  // namespace vemo::cloud::iam
