#pragma once
// The cause dictionaries of civil, criminal and administrative cases, shipped as trees
// (data/case-causes/{caseType}.json). A cause answers as {code, name, parentCode, ancestors}, its
// ancestors ({code, name}) from the top level down.

#include <optional>
#include <string_view>

#include "core/http.h"

namespace vemo::cloud::main {

bool has_cause_dictionary(std::string_view case_type);

// Without terms the top-level causes; else the causes whose name holds every white-space separated term
// (ASCII letters in any case) or whose code is the keyword: exact names first, then names that begin with
// the keyword, then the rest, each in dictionary order; at most `limit`.
json search_causes(std::string_view case_type, std::string_view keyword, size_t limit);
std::optional<json> find_cause(std::string_view case_type, std::string_view code);
// The causes one level below `code`; nullopt when there is no such cause.
std::optional<json> cause_children(std::string_view case_type, std::string_view code);

}  // namespace vemo::cloud::main
