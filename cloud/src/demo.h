#pragma once
#include <string>

#include "context.h"

namespace vemo::cloud {

inline constexpr char kDemoEmail[] = "demo@vemo.test";

// Creates the demo account with a personal and a team tenant once; on every call sets a fresh
// generated password (ending the account's sessions) and returns it. The password is never stored.
std::string seed_demo(Context& ctx);

}  // namespace vemo::cloud
