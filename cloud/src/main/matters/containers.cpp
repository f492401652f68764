#include "main/matters/containers.h"

#include "core/errors.h"
#include "main/matters/matters.h"
#include "main/workspaces/workspaces.h"

namespace vemo::cloud::main {

void check_container(Context& ctx, const std::string& tenant_id, const ContainerRef& container) {
  if (container.type == "matter") {
    get_matter(ctx, tenant_id, container.id);
  } else if (container.type == "workspace") {
    get_workspace(ctx, tenant_id, container.id);
  } else {
    throw errors::not_found();
  }
}

void check_writable_container(Context& ctx, const std::string& tenant_id, const ContainerRef& container) {
  if (container.type == "workspace") {
    writable_workspace(ctx, tenant_id, container.id);
  } else {
    check_container(ctx, tenant_id, container);
  }
}

ContainerRef path_container(Request& r, ContainerUse use) {
  ContainerRef c = r.params.contains("workspaceId") ? ContainerRef{"workspace", r.param("workspaceId")}
                                                     : ContainerRef{"matter", r.param("matterId")};
  if (use == ContainerUse::write) {
    check_writable_container(r.ctx, r.tenant_id, c);
  } else {
    check_container(r.ctx, r.tenant_id, c);
  }
  return c;
}

}  // namespace vemo::cloud::main
