#pragma once
// The tenant-wide search behind the command palette and the workbench's lookups: cases, workspaces,
// documents, materials, notes and work records whose text matches, each type a group of its own.

#include <cstddef>
#include <string>

#include "core/context.h"
#include "core/http.h"

namespace vemo::cloud::main {

// {matter, workspace, document, material, note, record}: each a list of at most `limit` hits {id, title,
// snippet (the line that matched), matchedBy "keyword"}, those of the last four with `container` {type,
// id}. Substring hits come before pair hits, each newest update first. Content of a deleted case or
// workspace is left out.
json search_groups(Context& ctx, const std::string& tenant_id, const std::string& query, size_t limit);

}  // namespace vemo::cloud::main
