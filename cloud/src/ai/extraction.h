#pragma once
// Event candidates read from free text against a procedure track's event catalogue, deterministically:
// each passage that names an event (by its name or a synonym, not after a negation such as 未) gives a
// candidate. A sentence is one passage unless a later clause names another event: 借给李四20万元，2024年3月1日
// 到期 tells a loan and its due date. The candidate is dated by the first date in its passage (2026年3月5日,
// 2026-03-05, 3月5日 in the year the text last named, 今天, 明天, 后天), with the further dates in the event's
// date fields, its court and case number in `court` and `docketNo`, the facts of `event_facts.h`, and the
// passage as its evidence. An undated passage, one naming two events alike, one lacking a required field or
// scheduling a hearing already past is left for review with its issues.

#include <string>
#include <string_view>

#include "core/http.h"

namespace vemo::cloud::ai {

// {candidates, reviewCandidates}; `today` (YYYY-MM-DD) dates 今天 and a month and day without a year.
json extract_events(std::string_view text, const json& catalog, std::string_view today);

}  // namespace vemo::cloud::ai
