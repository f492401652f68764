#pragma once
// The two command bodies of the scanner: the case-root scan and the case-file listing.

#include <string>
#include <string_view>
#include <vector>

#include "lib/records.h"
#include "lib/result.h"

namespace vemo::scanner {

// The suggested name without spaces, "-", "_" and round brackets of either width.
std::string similar_name_key(std::string_view suggested_name);
// Candidates whose keys collide are sent to review, capped at 74, and told why.
void apply_similar_name_rule(std::vector<CaseCandidate>& candidates);
// Stable: higher confidence first, then suggested name by UTF-8 bytes.
void sort_candidates(std::vector<CaseCandidate>& candidates);
// Stable by relativePath, byte order.
void sort_case_files(std::vector<CaseFile>& files);

Result<ScanResult> scan_case_root(const std::string& root_path);
Result<std::vector<CaseFile>> list_case_files(const std::string& source_path);

}  // namespace vemo::scanner
