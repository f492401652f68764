#pragma once
// Six-digit e-mail codes: stored as a keyed digest, valid for ten minutes, five tries, used once.

#include <optional>
#include <string>

#include "core/context.h"

namespace vemo::cloud::iam {

struct IssuedCode {
  std::string verification_id;
  std::string code;
};

// Stores a code for `email` and `purpose`. Without `redeemable` the id can never be redeemed (an
// unknown address asking for a password code), so the answer does not tell who has an account.
IssuedCode issue_code(Context& ctx, const std::string& email, const std::string& purpose, bool redeemable);

// Consumes the code when it fits e-mail, purpose and verification id; otherwise counts a wrong try
// and raises VERIFICATION_FAILED.
void redeem_code(Context& ctx, const std::string& verification_id, const std::string& email,
                 const std::string& purpose, const std::string& code);

}  // namespace vemo::cloud::iam
