#pragma once
// What records, materials and documents belong to: a matter (case) or a workspace. One lookup answers
// both, so the routes under /matters/{m} and /workspaces/{w} share their handlers.

#include <string>

#include "core/context.h"
#include "core/http.h"
#include "main/matters/container_ref.h"

namespace vemo::cloud::main {

// 404 unless the container is a live one of the tenant.
void check_container(Context& ctx, const std::string& tenant_id, const ContainerRef& container);
// As check_container, and 409 WORKSPACE_READ_ONLY for an attached or archived workspace.
void check_writable_container(Context& ctx, const std::string& tenant_id, const ContainerRef& container);

enum class ContainerUse { read, write };
// The container named by the route's {matterId} or {workspaceId}, checked for the use.
ContainerRef path_container(Request& r, ContainerUse use);

}  // namespace vemo::cloud::main
