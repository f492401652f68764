#pragma once
// The checklist of a diligence workspace: items seeded from the shipped corporate due-diligence list
// (cloud/data/diligence/checklist.json), kept as records of kind "diligence_item", and matched against the
// workspace's materials.

#include <string>

#include "core/context.h"
#include "core/http.h"
#include "core/records.h"

namespace vemo::cloud::main {

// {items: [{key, no, label, required, status, hint, materialIds, confidence?, note}], counts: {missing,
// suggested, matched, waived}}. 404 unless a live workspace; 409 WORKSPACE_KIND_MISMATCH unless diligence.
json diligence_checklist(Context& ctx, const std::string& tenant_id, const std::string& workspace_id);
// Seeds the shipped list once; a checklist that has items stays as it is. The checklist.
json seed_checklist(Context& ctx, const std::string& tenant_id, const std::string& workspace_id);
// The item with its new status; 404 for an unknown key.
json set_item_status(Context& ctx, const std::string& tenant_id, const std::string& workspace_id,
                     const std::string& key, const std::string& status);
// Compares each analysed material's title and category (→ matched, confidence 0.9) and its text
// (→ suggested, 0.6) with the items' keywords; matched and waived items are never moved down. The
// checklist plus `matched` (items backed by a material) and `skippedMaterials` (not analysed yet).
json match_materials(Context& ctx, const std::string& tenant_id, const std::string& workspace_id);

// The workspace, when it is a diligence workspace that takes writes (404, 409 WORKSPACE_READ_ONLY,
// WORKSPACE_KIND_MISMATCH).
Record writable_diligence_workspace(Context& ctx, const std::string& tenant_id, const std::string& workspace_id);

// The items not yet covered (missing or suggested), in checklist order: {no, label, required, hint, status}.
json open_items(Context& ctx, const std::string& tenant_id, const std::string& workspace_id);

}  // namespace vemo::cloud::main
