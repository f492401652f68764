#include "knowledge/routes.h"

#include "knowledge/handlers.h"

namespace vemo::cloud::knowledge {

namespace {
const RouteEntry kTable[] = {
    {"POST", "/tenants/{tenantId}/knowledge/search", Access::member, search_statutes},
    {"GET", "/tenants/{tenantId}/knowledge/releases/{releaseId}/chunks/{chunkId}/neighbors", Access::member,
     statute_neighbours},
};
}  // namespace

const std::span<const RouteEntry> kRoutes(kTable);

}  // namespace vemo::cloud::knowledge
