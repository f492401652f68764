#pragma once
// The ai service's route table, under "/api/ai".

#include <span>

#include "core/router.h"

namespace vemo::cloud::ai {

extern const std::span<const RouteEntry> kRoutes;

}  // namespace vemo::cloud::ai
