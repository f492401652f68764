#pragma once
// Matters (cases), kept as records of kind "matter" in the tenant's top container.

#include <optional>
#include <string>
#include <vector>

#include "core/body.h"
#include "core/context.h"
#include "core/records.h"

namespace vemo::cloud::main {

struct NewMatter {
  std::string title;
  std::optional<std::string> case_type;
  std::optional<std::string> role;
  std::optional<std::string> cause_code;
  bool small_claims = false;
  bool foreign_related = false;
};

Record create_matter(Context& ctx, const std::string& tenant_id, const NewMatter& matter);
Record get_matter(Context& ctx, const std::string& tenant_id, const std::string& id);  // 404 unless live
// Sets the given keys (a null value clears one); moves `updatedAt` and the version.
Record update_matter(Context& ctx, const std::string& tenant_id, const std::string& id, const json& changes,
                     std::optional<int64_t> expected_version = std::nullopt);
// Soft-deletes the matters with their tasks: all of them, or none (404) when one is not a live matter.
void delete_matters(Context& ctx, const std::string& tenant_id, const std::vector<std::string>& ids);
Listing matter_page(Context& ctx, const std::string& tenant_id, const Page& page);  // newest update first
std::vector<Record> all_matters(Context& ctx, const std::string& tenant_id);      // newest update first

}  // namespace vemo::cloud::main
