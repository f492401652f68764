#pragma once
// The brief of a recorded interview, by rules over the whole transcript: the case header (title, case type,
// own role, cause, court and case number by the case-meta rules of a new-case text), the parties the
// speakers name, a summary by speaker, the follow-ups agreed and what could not be recognised.

#include <string_view>

#include "core/http.h"

namespace vemo::cloud::main::recordings {

// {matter {title, caseType, role, court, caseNo, causeCode, causeName, evidence}, parties [{side, name,
// entityType, details}], followUps [{title, dueHint}], summary {purpose, facts, demands, lawyerOpinion},
// issues [text]}; `today` is YYYY-MM-DD in China.
json brief_of(const json& transcript, std::string_view today);

}  // namespace vemo::cloud::main::recordings
