#pragma once
// The intake recordings' route table, under "/api/main".

#include <span>

#include "core/router.h"

namespace vemo::cloud::main::recordings {

extern const std::span<const RouteEntry> kRoutes;

}  // namespace vemo::cloud::main::recordings
