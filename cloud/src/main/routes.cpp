#include "main/routes.h"

#include "main/handlers.h"

namespace vemo::cloud::main {

namespace {
const RouteEntry kTable[] = {
    {"GET", "/tenants/{tenantId}/matters", Access::member, list_matters},
    {"POST", "/tenants/{tenantId}/matters", Access::member, create_matter},
    {"GET", "/tenants/{tenantId}/tasks", Access::member, list_tasks},
    {"GET", "/tenants/{tenantId}/search", Access::member, search},
    {"GET", "/tenants/{tenantId}/notifications", Access::member, list_notifications},
    {"POST", "/tenants/{tenantId}/notifications/read-all", Access::member, read_all_notifications},
    {"POST", "/tenants/{tenantId}/notifications/{notificationId}/read", Access::member, read_notification},
};
}  // namespace

const std::span<const RouteEntry> kRoutes(kTable);

}  // namespace vemo::cloud::main
