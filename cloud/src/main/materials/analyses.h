#pragma once
// The analysis of each file, shared by every material made from it: status "awaiting_ocr" (its text
// is being recognised), "processing", then "completed" or "failed".

#include <optional>
#include <string>

#include "core/context.h"
#include "core/http.h"
#include "main/materials/material_analysis.h"

namespace vemo::cloud::main {

struct FileAnalysis {
  std::string file_id;
  std::string status;
  std::string error;
  std::optional<std::string> category;
  std::optional<std::string> summary;
  json overview;  // null until completed
  int64_t updated_at = 0;

  bool running() const { return status == "awaiting_ocr" || status == "processing"; }
  json to_json() const;  // {status, error, category, summary, updatedAt}
};

std::optional<FileAnalysis> find_analysis(Context& ctx, const std::string& file_id);
// A new state; keeps the last results, so a rerun still shows them.
void set_analysis_status(Context& ctx, const std::string& file_id, const std::string& status,
                         const std::string& error = {});
void save_analysis(Context& ctx, const std::string& file_id, const MaterialAnalysis& result);

}  // namespace vemo::cloud::main
