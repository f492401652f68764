#pragma once
// Event candidates read from free text against a procedure track's event catalogue, deterministically:
// each sentence that names an event (by its name or a synonym) gives a candidate dated by the first date
// in the sentence (2026年3月5日, 2026-03-05, 3月5日, 今天, 明天, 后天), with the sentence's further dates in
// the event's date fields, its court and case number in `court` and `docketNo`, and the sentence as its
// evidence. An undated sentence, or one naming two events alike, is left for review with its issues.

#include <string>
#include <string_view>

#include "core/http.h"

namespace vemo::cloud::ai {

// {candidates, reviewCandidates}; `today` (YYYY-MM-DD) dates 今天 and a month and day without a year.
json extract_events(std::string_view text, const json& catalog, std::string_view today);

}  // namespace vemo::cloud::ai
