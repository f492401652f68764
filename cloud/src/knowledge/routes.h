#pragma once
// The knowledge service's route table, under "/api/knowledge".

#include <span>

#include "core/router.h"

namespace vemo::cloud::knowledge {

extern const std::span<const RouteEntry> kRoutes;

}  // namespace vemo::cloud::knowledge
