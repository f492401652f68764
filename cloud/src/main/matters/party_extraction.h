#pragma once
// Party candidates read from an analysed material's text, deterministically: labelled lines of a pleading
// or a contract (原告/被告/第三人/甲方/乙方：…) open a candidate; 法定代表人, 统一社会信用代码, 住所地 and
// 委托诉讼代理人 lines after it fill it in. The side follows the matter's role (our client's label is ours).

#include <optional>
#include <string>
#include <string_view>

#include "core/http.h"

namespace vemo::cloud::main {

// Candidates of one text, in reading order: {name, role, side, entityType, confidence, details, agents,
// serviceAddress?, sourceRefs: [{materialId, quote}]}. `matter_role` is plaintiff, defendant or absent.
json extract_parties(std::string_view text, const std::optional<std::string>& matter_role,
                     const std::string& material_id);

// Adds `more` to `into`, a party named twice (in two materials, say) kept once with both quotes.
void merge_candidates(json& into, const json& more);

}  // namespace vemo::cloud::main
