#pragma once
// The updater facility: checks the manifest, downloads and installs a signed package, with progress
// pushed on "updater".

#include <array>
#include <memory>
#include <string_view>

#include "shell/assets/app_config.h"
#include "shell/lent_facility.h"

namespace vemo::shell {

inline constexpr std::array<std::string_view, 2> kUpdaterOperationNames = {"check", "download_and_install"};
inline constexpr FacilityOperations kUpdaterOperations{"updater", kUpdaterOperationNames};

std::unique_ptr<LentFacility> make_updater_facility(const AppContext& context, const ProcessInfo& process, PushFn push);

}  // namespace vemo::shell
