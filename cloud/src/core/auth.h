#pragma once
// Passwords, bearer tokens, sessions and tenant roles.

#include <optional>
#include <string>

#include "core/context.h"

namespace vemo::cloud::auth {

// Slow by design (libsodium INTERACTIVE limits): call these on a worker, never on the main context.
std::string hash_password(const std::string& password);
bool verify_password(const std::string& hash, const std::string& password);
// A hash of a random password, compared against for unknown e-mails so both answers take as long.
const std::string& decoy_hash();

std::string token_digest(const std::string& token);
std::string create_session(Context& ctx, const std::string& user_id);  // returns the token
std::optional<std::string> session_user(Context& ctx, const std::string& token_digest);
void end_session(Context& ctx, const std::string& token_digest);
void end_sessions(Context& ctx, const std::string& user_id, const std::string& except_digest = {});

std::optional<std::string> role_of(Context& ctx, const std::string& tenant_id, const std::string& user_id);
int rank(const std::string& role);  // member 1, admin 2, owner 3

}  // namespace vemo::cloud::auth
