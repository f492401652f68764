#pragma once
// The tenant's recycle bin: soft-deleted items of the kinds that can be restored, newest deletion first,
// and their restoration together with what was deleted along with them.

#include <optional>
#include <string>

#include "core/context.h"
#include "core/http.h"

namespace vemo::cloud::main {

// Every type the bin knows of; only those with a restorer ever hold entries.
bool is_bin_type(const std::string& type);

// [{type, id, title, deletedAt}], at most `limit`, of one type or of all.
json bin_entries(Context& ctx, const std::string& tenant_id, const std::optional<std::string>& type, int64_t limit);

// 404 when the item is not in the bin; 403 when `role` may not delete such an item; 409 CONTAINER_DELETED
// when its case or workspace is deleted, WORKSPACE_READ_ONLY when that workspace is attached or archived.
// Answers the restored entry {type, id, title}.
json restore_from_bin(Context& ctx, const std::string& tenant_id, const std::string& role, const std::string& type,
                      const std::string& id);

}  // namespace vemo::cloud::main
