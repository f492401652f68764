#pragma once
// The documents a diligence check writes from its open items: an interview outline (访谈提纲) and a list
// of materials still to be supplied (补充材料清单).

#include <string>

#include "core/context.h"
#include "core/http.h"

namespace vemo::cloud::main {

// Writes the document into the diligence workspace: {document (view)}. 404, 409 WORKSPACE_READ_ONLY,
// WORKSPACE_KIND_MISMATCH.
json write_interview_outline(Context& ctx, const std::string& tenant_id, const std::string& workspace_id);
json write_supplement_request(Context& ctx, const std::string& tenant_id, const std::string& workspace_id);

}  // namespace vemo::cloud::main
