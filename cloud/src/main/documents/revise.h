#pragma once
// Rewriting one section by its instruction: 精简 keeps the first sentence of each paragraph, 按时间顺序
// puts the dated sentences in date order, 分条 turns prose into a list, 合并成段 a list into prose; any
// other instruction rebuilds the section from the current case data (which may change nothing).

#include <string>

#include "core/http.h"

namespace vemo::cloud::main::documents {

// The new content of a section whose content is `current`; `rebuilt` is the section assembled afresh.
json revised_content(const json& current, const std::string& instruction, const json& rebuilt);

}  // namespace vemo::cloud::main::documents
