#include "ai/routes.h"

#include "ai/handlers.h"

namespace vemo::cloud::ai {

namespace {
const RouteEntry kTable[] = {
    {"GET", "/tenants/{tenantId}/materials/{materialId}/index", Access::member, material_index},
    {"POST", "/tenants/{tenantId}/practice/extractions", Access::member, practice_extractions},
};
}  // namespace

const std::span<const RouteEntry> kRoutes(kTable);

}  // namespace vemo::cloud::ai
