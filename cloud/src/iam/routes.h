#pragma once
// The iam service's route table, under "/api/iam".

#include <span>

#include "core/router.h"

namespace vemo::cloud::iam {

extern const std::span<const RouteEntry> kRoutes;

}  // namespace vemo::cloud::iam
