#include "iam/demo.h"

#include <sodium.h>

#include "core/auth.h"
#include "core/private_file.h"
#include "iam/tenants.h"
#include "iam/users.h"

namespace vemo::cloud::iam {

namespace {
constexpr size_t kPasswordLength = 14;
// No look-alike characters, so the printed password can be typed by hand.
constexpr char kAlphabet[] = "abcdefghjkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";

std::string generate_password() {
  std::string out;
  for (size_t i = 0; i < kPasswordLength; ++i) out += kAlphabet[randombytes_uniform(sizeof kAlphabet - 1)];
  return out;
}

// The folder's password; a missing or damaged file is replaced by a new one.
std::string folder_password(const std::filesystem::path& file) {
  auto stored = read_private_file(file);
  if (stored && stored->size() == kPasswordLength &&
      stored->find_first_not_of(kAlphabet) == std::string::npos) {
    return *stored;
  }
  std::string password = generate_password();
  write_private_file(file, password);
  return password;
}
}  // namespace

std::string seed_demo(Context& ctx) {
  std::string password = folder_password(ctx.options.data_dir / "demo-password");
  auto user = find_user_by_email(ctx, kDemoEmail);
  if (user && auth::verify_password(user->password_hash, password)) return password;
  std::string hash = auth::hash_password(password);
  Db& db = ctx.db.conn();
  Tx tx(db);
  if (!user) {
    user = create_user(ctx, kDemoEmail, hash,
                       {{"name", "演示律师"}, {"firm", "维墨演示律师事务所"}, {"title", "执业律师"}});
    create_tenant(ctx, "维墨演示律师事务所", "team", user->id);
  } else {
    // Changed in the app, or made by an older start: the printed password must sign in.
    set_password_hash(ctx, user->id, hash);
    auth::end_sessions(ctx, user->id);
  }
  tx.commit();
  return password;
}

}  // namespace vemo::cloud::iam
