#pragma once
// Attaching a workspace to a case: its content moves into the matter and the workspace turns read-only.

#include <string>

#include "core/context.h"
#include "core/http.h"

namespace vemo::cloud::main {

// Moves parties (one of the same name and entity type already in the case takes the workspace's place),
// materials (bytes the case already holds are not filed twice), documents, notes, work records and tasks,
// then marks the workspace attached. 409 WORKSPACE_READ_ONLY unless the workspace is active.
// Answers {matter: {id, title}, moved: {parties, materials, documents, notes, records, tasks}}.
json attach_workspace(Context& ctx, const std::string& tenant_id, const std::string& workspace_id,
                      const std::string& matter_id);

}  // namespace vemo::cloud::main
