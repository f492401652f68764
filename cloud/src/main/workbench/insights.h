#pragma once
// Figures of a period for the workbench: cases, settled and overdue tasks, time and money recorded,
// documents begun and issued.

#include <string>

#include "core/context.h"
#include "core/http.h"

namespace vemo::cloud::main {

// `from` and `to` are China dates (YYYY-MM-DD, both included); `today` decides what is overdue.
// {matters {total}, tasks {done, overdue}, records {minutes, fees, expenses}, documents {created, issued}}:
// matters live now; tasks settled in the period, and pending ones due in it before today; work records that
// occurred in it; documents created in it, and those issued whose last change falls in it.
json insights(Context& ctx, const std::string& tenant_id, const std::string& from, const std::string& to,
              const std::string& today);

}  // namespace vemo::cloud::main
