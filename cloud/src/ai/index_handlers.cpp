#include "ai/handlers.h"
#include "main/materials/analyses.h"
#include "main/materials/material_index.h"
#include "main/materials/materials.h"

namespace vemo::cloud::ai {

Response material_index(Request& r) {
  Record material = main::get_material(r.ctx, r.tenant_id, r.param("materialId"));
  auto status = main::index_status(r.ctx, material.id);
  if (!status) {
    // Not queued yet: its text is still being read, or could not be read.
    auto analysis = main::find_analysis(r.ctx, material.data.value("fileId", ""));
    status = analysis && analysis->status == "failed" ? "failed" : "indexing";
  }
  return Response::of({{"materialId", material.id}, {"status", *status}, {"chunks", main::chunk_count(r.ctx, material.id)}});
}

}  // namespace vemo::cloud::ai
