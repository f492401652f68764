#include "demo.h"

#include <sodium.h>

#include "accounts.h"
#include "auth.h"

namespace vemo::cloud {

namespace {
std::string generate_password() {
  // No look-alike characters, so the printed password can be typed by hand.
  static const char alphabet[] = "abcdefghjkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  std::string out;
  for (int i = 0; i < 14; ++i) out += alphabet[randombytes_uniform(sizeof alphabet - 1)];
  return out;
}
}  // namespace

std::string seed_demo(Context& ctx) {
  std::string password = generate_password();
  std::string hash = auth::hash_password(password);
  Db& db = ctx.db.conn();
  Tx tx(db);
  auto user = accounts::find_user_by_email(ctx, kDemoEmail);
  if (!user) {
    user = accounts::create_user(ctx, kDemoEmail, hash);
    accounts::set_profile(ctx, user->id, {{"name", "演示律师"}, {"firm", "维墨演示律师事务所"}, {"title", "执业律师"}});
    accounts::create_tenant(ctx, "维墨演示律师事务所", "team", user->id);
  } else {
    accounts::set_password_hash(ctx, user->id, hash);
    auth::end_sessions(ctx, user->id);
  }
  tx.commit();
  return password;
}

}  // namespace vemo::cloud
