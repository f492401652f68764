#pragma once
// Materials: a confirmed file filed into a matter or a workspace, kept as records of kind "material"
// whose container is "{type}:{id}". One file's bytes appear at most once per container.

#include <optional>
#include <string>
#include <vector>

#include "core/body.h"
#include "core/context.h"
#include "core/records.h"
#include "main/matters/containers.h"
#include "main/files/files.h"

namespace vemo::cloud::main {

// 409 MATERIAL_ALREADY_ATTACHED when the container holds a live material with the same bytes.
Record add_material(Context& ctx, const std::string& tenant_id, const ContainerRef& container, const StoredFile& file,
                    const std::string& title, const json& category_override);
Record get_material(Context& ctx, const std::string& tenant_id, const std::string& id);  // 404, also when its container is gone
ContainerRef container_of(const Record& material);
Record move_material(Context& ctx, const std::string& tenant_id, const Record& material, const ContainerRef& to);
Record update_material(Context& ctx, const std::string& tenant_id, const std::string& id, const json& changes,
                       int64_t version);  // 409 on a stale version
void remove_material(Context& ctx, const std::string& tenant_id, const std::string& id);  // soft, with its index

// The material as writes answer it: its keys plus `category` from the file's analysis.
json material_json(Context& ctx, const Record& material);
// {material, analysis, file} as lists answer it (the file without its text), from material_json's form.
json material_entry(Context& ctx, const std::string& tenant_id, const json& material);
// Newest first.
Listing material_page(Context& ctx, const std::string& tenant_id, const ContainerRef& container, const Page& page);
// Ids of the live materials made from one file, in every container.
std::vector<std::string> materials_of_file(Context& ctx, const std::string& file_id);

}  // namespace vemo::cloud::main
