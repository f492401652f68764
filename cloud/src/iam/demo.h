#pragma once
#include <string>

#include "core/context.h"

namespace vemo::cloud::iam {

inline constexpr char kDemoEmail[] = "demo@vemo.test";

// Creates the demo account with a personal and a team tenant once, and its password once per data
// folder (kept for printing in DIR/demo-password, mode 0600; cloud.db holds only its hash). On every
// call the account is made to accept that password again, and the password is returned.
std::string seed_demo(Context& ctx);

}  // namespace vemo::cloud::iam
