#pragma once
// The difference between two versions of a document, section by section, with a line diff of the prose
// and list sections.

#include <string>
#include <vector>

#include "core/http.h"

namespace vemo::cloud::main::documents {

// [{op "insert" | "delete" | "equal", text}] of a longest-common-subsequence diff; on a tie the deletion
// comes first. Above `kMaxDiffCells` line pairs everything old is deleted and everything new inserted.
inline constexpr size_t kMaxDiffCells = 4000000;
json line_diff(const std::vector<std::string>& from, const std::vector<std::string>& to);

// [{key, title, status "added" | "removed" | "changed" | "same", paragraphs?}] in the order of `to`, the
// sections only `from` has after them.
json section_diff(const json& from_sections, const json& to_sections);

}  // namespace vemo::cloud::main::documents
