#pragma once
// The HTTP facility: requests to the API and object-store origins, answered piece by piece.

#include <array>
#include <memory>
#include <string_view>

#include "shell/assets/app_config.h"
#include "shell/lent_facility.h"

namespace vemo::shell {

inline constexpr std::array<std::string_view, 5> kHttpOperationNames = {"fetch", "send", "read_body", "cancel",
                                                                         "cancel_body"};
inline constexpr FacilityOperations kHttpOperations{"http", kHttpOperationNames};

std::unique_ptr<LentFacility> make_http_facility(const AppContext& context);

}  // namespace vemo::shell
