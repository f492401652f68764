#pragma once
// The route tables of documents and templates: the main service's, and the ai service's drafting-run
// stream and stop.

#include <span>

#include "core/router.h"

namespace vemo::cloud::main::documents {

extern const std::span<const RouteEntry> kRoutes;    // under "/api/main"
extern const std::span<const RouteEntry> kAiRoutes;  // under "/api/ai"

}  // namespace vemo::cloud::main::documents
