#pragma once
// The WebSocket facility: the speech socket of the API origin, its messages pushed on "ws:<id>".

#include <array>
#include <memory>
#include <string_view>

#include "shell/assets/app_config.h"
#include "shell/lent_facility.h"

namespace vemo::shell {

inline constexpr std::array<std::string_view, 3> kWsOperationNames = {"connect", "send", "close"};
inline constexpr FacilityOperations kWsOperations{"ws", kWsOperationNames};

std::unique_ptr<LentFacility> make_ws_facility(const AppContext& context, PushFn push);

}  // namespace vemo::shell
