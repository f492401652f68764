#pragma once
// Turns a case folder into a scored CaseCandidate: file counts, role, stage, score and reasons,
// suggested name and court case number.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/records.h"
#include "scanner/folder_tree.h"

namespace vemo::scanner {

inline constexpr std::string_view kUnknownRole = "待确认";
inline constexpr std::string_view kNoStage = "材料整理";

std::string folder_name_of(const std::string& path);
std::string suggested_name(std::string_view folder_name);
std::optional<std::string> case_number(std::string_view folder_name);
std::string_view infer_role(std::string_view search_text);
std::string_view infer_stage(std::string_view search_text);
// A random version-4 UUID, 36 lower-case characters with hyphens.
std::string new_candidate_id();

// None when the folder holds no accepted file. Never fails.
std::optional<CaseCandidate> analyze_case_folder(const std::string& path, const std::vector<std::string>& reasons);
std::vector<CaseCandidate> analyze_case_folders(const std::vector<CaseFolder>& folders);

}  // namespace vemo::scanner
