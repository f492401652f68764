#pragma once
// The main service's route table, under "/api/main".

#include <span>

#include "core/router.h"

namespace vemo::cloud::main {

extern const std::span<const RouteEntry> kRoutes;

}  // namespace vemo::cloud::main
