#pragma once
// The review of a recording: its brief and the fact-timeline candidates the case records extraction reads
// from each sentence against the procedure track of a case type and role.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/http.h"

namespace vemo::cloud::main::recordings {

// Candidates {itemKey, eventCode, occurredAt, payload, evidence [{segmentIndex, sentenceIndex, quote}],
// issues}: the extraction's candidates and those it leaves for review (with their issues), in the order
// spoken, their payloads as the extraction fills them. No track gives none.
json candidates_of(const json& transcript, const std::string& case_type, const std::string& role,
                   int64_t round, std::string_view today);

// {version = round, brief, candidates, extractedFor {caseType, role}}: the candidates for the given case
// type and role, or those of the brief when none is given.
json review_of(const json& transcript, int64_t round, std::string_view today,
               const std::optional<std::pair<std::string, std::string>>& extracted_for = std::nullopt);

}  // namespace vemo::cloud::main::recordings
