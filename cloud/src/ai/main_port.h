#pragma once
// The AI service's side of what the main service asks of it.

#include "main/ai_port.h"

namespace vemo::cloud::ai {

main::AiPort& main_port();

}  // namespace vemo::cloud::ai
