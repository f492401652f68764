#pragma once
// Workspaces: work without a case yet (an intake interview, a diligence check, a contract review or a
// plain collection), kept as records of kind "workspace" in the tenant's top container. Parties, notes and
// work records name the workspace id as their container, materials and documents "workspace:{id}", tasks
// carry it as `workspace_id`. Only an active workspace takes writes; attached and archived ones are read-only.

#include <string>

#include "core/body.h"
#include "core/context.h"
#include "core/records.h"

namespace vemo::cloud::main {

inline const char* kWorkspaceKind = "workspace";

// `kind`: consultation, diligence, contract-review or general.
Record create_workspace(Context& ctx, const std::string& tenant_id, const std::string& kind, const std::string& title);
Record get_workspace(Context& ctx, const std::string& tenant_id, const std::string& id);  // 404 unless live
// As get_workspace, and 409 WORKSPACE_READ_ONLY unless it is active.
Record writable_workspace(Context& ctx, const std::string& tenant_id, const std::string& id);
Listing workspace_page(Context& ctx, const std::string& tenant_id, const Page& page);  // newest update first

Record rename_workspace(Context& ctx, const std::string& tenant_id, const std::string& id, const std::string& title,
                        int64_t version);  // 409 on a stale version
Record archive_workspace(Context& ctx, const std::string& tenant_id, const std::string& id);
// Marks it attached to the matter; its content has moved (attach.h).
Record mark_attached(Context& ctx, const std::string& tenant_id, const std::string& id, const std::string& matter_id);

// Into the recycle bin with its tasks; its other content stays with it, out of reach until it comes back.
void delete_workspace(Context& ctx, const std::string& tenant_id, const std::string& id);
// Brings a deleted workspace back with the tasks that went with it.
void restore_workspace(Context& ctx, const std::string& tenant_id, const Record& deleted);

}  // namespace vemo::cloud::main
