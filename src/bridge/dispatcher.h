#pragma once
// The one entry of the web client's commands into the native core: finds the command by its exact
// name, reads its arguments by key in order, runs its body on the calling thread and answers JSON or
// one message. It keeps nothing between calls.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "bridge/registration_scope.h"
#include "lib/platform.h"

namespace vemo {

enum class ReplyKind { ok, failed, bad_argument };

struct CommandReply {
  ReplyKind kind;
  // ok: the reply as compact JSON text, written once so that callers pass it on as it is;
  // failed / bad_argument: the message itself.
  std::string text;
};

// std::nullopt = not one of the bridge's command names (not handled): the caller answers
// unknown_command_text(name). The scope decides which folders create_cases may register.
std::optional<CommandReply> dispatch_command(std::string_view name, const nlohmann::json& args, const Platform& app,
                                             const RegistrationScope& scope);

// Whether the name is one of the bridge's commands, compared byte for byte.
bool is_command_name(std::string_view name);

}  // namespace vemo
